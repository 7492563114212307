#pragma once

#include "WBProgramRun.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

struct xcb_connection_t;

// A desktop on the test's display for one test: the openbox window manager and, when asked, a
// system tray (trayer, an XEmbed tray), each started here, waited for by asking the X server,
// and stopped when the desktop goes. Also what a test reads of windows from the X server.
class WBTestDesktop
{
public:
    using Window = std::uint32_t;
    enum class Tray
    {
        None,
        XEmbed
    };

    WBTestDesktop();
    ~WBTestDesktop();
    WBTestDesktop(const WBTestDesktop&) = delete;
    WBTestDesktop& operator=(const WBTestDesktop&) = delete;

    // Starts the window manager, and the tray when asked; false (with the reason in error())
    // when one of them does not come up.
    bool start(Tray tray = Tray::None);
    void stop();
    QString error() const { return mError; }

    // An X window id as xdotool prints it; 0 when empty.
    static Window windowFromId(const QString& id);
    // The window manager's window on the screen whose whole title matches the pattern, waited
    // for; 0 when none comes. Popups and the icon in the tray carry the program's name too, but
    // are none of the window manager's.
    Window waitForWindow(const QString& titlePattern,
                         int timeoutMs = WBProgramRun::kReactionMs) const;
    // The window manager's window whose whole title matches the pattern, shown or not (a
    // minimized one is not shown), waited for; 0 when none comes.
    Window waitForClient(const QString& titlePattern,
                         int timeoutMs = WBProgramRun::kReactionMs) const;
    // Whether the window is mapped and seen; a closed or destroyed one is not.
    bool isShown(Window window) const;
    // The window manager's windows (_NET_CLIENT_LIST), and the same from the bottom of the
    // stack to its top (_NET_CLIENT_LIST_STACKING).
    QList<Window> clientList() const;
    QList<Window> stackingOrder() const;
    // The window that has the focus as the window manager says (_NET_ACTIVE_WINDOW); 0 for none.
    Window activeWindow() const;
    // The window's state as ICCCM has it (WM_STATE: 1 normal, 3 iconic, 0 withdrawn), -1 when
    // it has none; and its states as the window manager has set them (_NET_WM_STATE), without
    // the "_NET_WM_STATE_" prefix: "HIDDEN", "ABOVE", ...
    int wmState(Window window) const;
    QStringList netWmState(Window window) const;
    // Asks the window manager to activate the window as a taskbar entry's click does
    // (_NET_ACTIVE_WINDOW from a pager).
    bool activate(Window window) const;
    bool waitUntilGone(Window window, int timeoutMs = WBProgramRun::kReactionMs) const;

    // The window's own area in root coordinates, without the window manager's frame; empty
    // when the window is gone.
    QRect clientGeometry(Window window) const;
    // The one size the window asks for (WM_NORMAL_HINTS with the same least and largest size);
    // empty when it asks for none.
    QSize fixedSize(Window window) const;
    // Waits until the window has the one size it asks for: a window manager takes a request
    // to resize, and gives the size, after the program has gone on.
    bool waitForFixedSize(Window window, int timeoutMs = WBProgramRun::kReactionMs) const;
    // The window manager's frame around the window (_NET_FRAME_EXTENTS).
    QMargins frameExtents(Window window) const;
    QRect frameGeometry(Window window) const;
    // What the window manager lets the user do with the window (_NET_WM_ALLOWED_ACTIONS),
    // without the "_NET_WM_ACTION_" prefix: "MOVE", "MAXIMIZE_VERT", ...
    QStringList allowedActions(Window window) const;
    // Menus and other windows of the class that the program maps over everything, outside the
    // window manager, and that are no tooltips.
    QList<Window> mappedPopups(const QByteArray& windowClass) const;
    // The window of the class that the tray embeds; 0 when there is none.
    Window trayIcon(const QByteArray& windowClass) const;
    // Asks the window manager to close the window, as its close button does.
    bool closeWindow(Window window) const;
    // What the screen shows in the area (the whole screen when empty).
    QImage grab(const QRect& area = {}) const;

private:
    bool p_startProgram(QProcess& process, const QString& program, const QStringList& arguments);
    bool p_waitForSelection(const QByteArray& selection, bool owned, int timeoutMs) const;
    bool p_windowManagerIsUp() const;
    std::uint32_t p_atom(const char* name) const;
    QByteArray p_property(Window window, const char* name, std::uint32_t type) const;
    QList<Window> p_allWindows() const;
    // The first of the candidates, asked anew each time, whose whole title matches the pattern.
    Window p_waitForTitle(const QString& titlePattern, int timeoutMs,
                          const std::function<QList<Window>()>& candidates) const;
    QList<Window> p_windowList(Window window, const char* name) const;
    QStringList p_atomNames(const QByteArray& atoms, const QString& prefix) const;
    bool p_sendToRoot(Window window, const char* message, std::uint32_t first,
                      std::uint32_t second) const;

    xcb_connection_t* mConnection = nullptr;
    int mScreen = 0;
    Window mRoot = 0;
    QProcess mWindowManager;
    QProcess mTray;
    QString mError;
};
