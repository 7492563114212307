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
    // Whether the window is mapped and seen; a closed or destroyed one is not.
    bool isShown(Window window) const;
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
    // The window's frame once the window manager has framed and placed it: two readings in a
    // row that agree, with the frame's sides known; the last reading when that does not come.
    QRect settledFrame(Window window, int timeoutMs = WBProgramRun::kReactionMs) const;
    // The settled frame once the frame meets the condition (a busy window manager can show a
    // frame for a while before it takes the one asked for); the last one when it does not.
    QRect frameWhen(Window window, const std::function<bool(const QRect&)>& condition,
                    int timeoutMs = WBProgramRun::kReactionMs) const;
    QRect frameWhenAt(Window window, const QRect& expected,
                      int timeoutMs = WBProgramRun::kReactionMs) const;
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
    bool p_windowManagerManages() const;
    std::uint32_t p_atom(const char* name) const;
    QByteArray p_property(Window window, const char* name, std::uint32_t type) const;
    QList<Window> p_allWindows() const;
    // The names of a list of atoms, each without the prefix.
    QStringList p_atomNames(const QByteArray& atoms, const QString& prefix) const;

    xcb_connection_t* mConnection = nullptr;
    int mScreen = 0;
    Window mRoot = 0;
    QProcess mWindowManager;
    QProcess mTray;
    QString mError;
};
