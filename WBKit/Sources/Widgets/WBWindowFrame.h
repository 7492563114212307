#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class QWindow;
class WBUserDefaults;

// A top-level window's frame, the window manager's decoration included, in desktop coordinates:
// the frame it is given is the one the window manager shows once it has framed the window, and,
// with an autosave name, the frame is restored from the settings (brought wholly onto a screen
// where it fits) and kept there at every move and resize on the screen, so that both agree across
// any number of reopens.
class WBWindowFrame : public QObject
{
    Q_OBJECT

public:
    explicit WBWindowFrame(QWidget* window);

    // The window manager's decoration around the window; until the window manager has framed
    // it, the one it gave the last window it framed (none before the first).
    QMargins decoration() const;
    QRect frame() const;
    // Places the frame; a window of fixed size keeps its size. Set before the window manager has
    // framed the window, the frame is set again once the decoration is known.
    void setFrame(const QRect& frame);
    // The frame with the window's own area of that size, its top-left corner where it is.
    void setContentSize(const QSize& size);
    // Whether the window is on the screen in the window manager's frame.
    bool isFramed() const { return mFramed; }

    // Keeps the frame under the name in the settings from restore() on.
    void setAutosave(WBUserDefaults& defaults, const QString& name);
    // Places the window at its saved frame, or else where the placement puts the window's frame
    // (centred on its screen without one), brought onto a screen; saves from then on. A frame
    // placed by a guessed decoration is placed again once the window manager has framed it.
    void restore(const std::function<QRect(const QRect& frame)>& placement = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The frame moved onto one of the screens' available areas where the user can reach it.
    static QRect p_reachable(const QRect& frame);
    void p_setFrame(const QRect& frame);
    std::optional<QRect> p_savedFrame() const;
    // Until the window manager has framed the window, its place and decoration are only asked
    // for: nothing is saved.
    void p_save();
    void p_framed();

    QWidget* mWindow;
    QPointer<QWindow> mHandle;
    WBUserDefaults* mDefaults = nullptr;
    QString mName;
    // The frame asked for while the decoration was not known yet, and the placement that gave
    // it, if one did.
    std::optional<QRect> mPending;
    std::function<QRect(const QRect& frame)> mPlacement;
    bool mFramed = false;
    bool mAutosave = false;
};
