#pragma once

#include "WBPolishedWindow.h"

#include <QPointer>
#include <QRect>

class QAction;
class QMenuBar;
class WBRecordWindowActions;
class WBResponderChain;
class WBUserDefaults;

// The recorder window: a polished window whose effects area can be shown and hidden, whose
// frame is kept under the autosave name "recordWindow", and which passes the main menu's
// Actions items to the actions controller.
class WBMainWindow : public WBPolishedWindow
{
    Q_OBJECT

public:
    static constexpr int kShownHeight = 332;
    static constexpr int kHiddenHeight = 106;
    static constexpr const char* kAutosaveName = "recordWindow";

    explicit WBMainWindow(WBUserDefaults& defaults, QWidget* parent = nullptr);

    // The frame after a toggle of the effects area from the state effectsHidden, with its
    // decoration, in desktop coordinates: the heights are absolute, the top edge stays, but
    // showing the area never puts the bottom below the visible frame's bottom.
    // A menu bar in the window adds its height to both heights.
    static QRect toggledFrame(const QRect& frame, bool effectsHidden, const QRect& visibleFrame,
                              int menuBarHeight = 0);

    // The polished face that holds the window's content, below the menu bar if there is one.
    QWidget* contentView() const { return mContent; }
    // Shows the main menu's bar at the top of the window; the window grows by its height.
    void setMenuBar(QMenuBar* menuBar);
    int menuBarHeight() const;

    // The part of the window that the toggle shows and hides.
    void setEffectsArea(QWidget* area) { mEffectsArea = area; }
    // Applies the stored effects-area state and the saved (or centred) frame; joins the main
    // menu's responders (when there is a main menu), passing its Actions items to the actions
    // controller (when there is one).
    void setUp(WBResponderChain* mainMenu, WBRecordWindowActions* actions);

    bool effectsHidden() const;
    // The frame with the window manager's decoration.
    QRect frame() const { return frameGeometry(); }
    void setFrame(const QRect& frame);
    QRect visibleFrame() const;

public slots:
    void toggleEffects();

signals:
    void windowWillClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void saveFrame();

    WBUserDefaults& mDefaults;
    QPointer<WBResponderChain> mMainMenu;
    QPointer<QWidget> mEffectsArea;
    WBPolishedWindow* mContent;
    QPointer<QMenuBar> mMenuBar;
    bool mAutosave = false;
};
