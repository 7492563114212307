#pragma once

#include "WBPolishedWindow.h"

#include <QMargins>
#include <QPointer>
#include <QRect>

class QAction;
class QMenuBar;
class WBRecordWindowActions;
class WBResponderChain;
class WBUserDefaults;
class WBWindowFrame;

// The recorder window: a polished window of fixed size whose effects area can be shown and
// hidden, whose frame is kept under the autosave name "recordWindow", and which passes the
// main menu's Actions items to the actions controller.
class WBMainWindow : public WBPolishedWindow
{
    Q_OBJECT

public:
    // The heights of the window's content with the effects area shown and hidden.
    static constexpr int kShownHeight = 332;
    static constexpr int kHiddenHeight = 106;
    static constexpr const char* kAutosaveName = "recordWindow";

    explicit WBMainWindow(WBUserDefaults& defaults, QWidget* parent = nullptr);

    // The frame after a toggle of the effects area from the state effectsHidden, in desktop
    // coordinates: the content's heights are absolute, a menu bar adds its height and the
    // window manager's decoration surrounds both; the top edge stays, but showing the area
    // never puts the bottom below the visible frame's bottom.
    static QRect toggledFrame(const QRect& frame, bool effectsHidden, const QRect& visibleFrame,
                              int menuBarHeight = 0, const QMargins& decoration = {});

    // The polished face that holds the window's content, below the menu bar if there is one.
    QWidget* contentView() const { return mContent; }
    // Shows the main menu's bar at the top of the window; the window grows by its height.
    void setMenuBar(QMenuBar* menuBar);
    int menuBarHeight() const;

    // The part of the window that the toggle shows and hides.
    void setEffectsArea(QWidget* area) { mEffectsArea = area; }
    // Applies the stored effects-area state and the saved (or centred) place; joins the main
    // menu's responders (when there is a main menu), passing its Actions items to the actions
    // controller (when there is one). Without a menu bar the main menu's keys still work
    // while the window is active.
    void setUp(WBResponderChain* mainMenu, WBRecordWindowActions* actions);

    bool effectsHidden() const;
    // The window's height for the effects state, menu bar included.
    int windowHeight() const;
    // The window manager's frame around the window (see WBWindowFrame).
    QMargins decoration() const;
    // The frame with the window manager's decoration.
    QRect frame() const;
    // Places the frame; the window's size follows its effects state.
    void setFrame(const QRect& frame);
    QRect visibleFrame() const;

public slots:
    void toggleEffects();

signals:
    void windowWillClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    WBUserDefaults& mDefaults;
    QPointer<WBResponderChain> mMainMenu;
    QPointer<QWidget> mEffectsArea;
    WBPolishedWindow* mContent;
    QPointer<QMenuBar> mMenuBar;
    WBWindowFrame* mFrame;
};
