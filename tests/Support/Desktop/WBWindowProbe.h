#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>

struct xcb_connection_t;

// What a test reads of the windows on its X display, asked of the X server at each call: a
// window's content and outer geometry, its frame, size hints, _NET_WM_STATE and allowed actions;
// the active window, the one with the keyboard focus, the stacking order; the pop-ups and the
// tray icon of a window class; what the screen shows. Works with a window manager and without.
class WBWindowProbe
{
public:
    using Window = std::uint32_t;

    WBWindowProbe();
    ~WBWindowProbe();
    WBWindowProbe(const WBWindowProbe&) = delete;
    WBWindowProbe& operator=(const WBWindowProbe&) = delete;

    // Whether the X server of $DISPLAY answered.
    bool isConnected() const { return mRoot != 0; }

    // An X window id as xdotool prints it (and WBProgramRun takes it); 0 when empty.
    static Window windowFromId(const QString& id);
    // Whether the window is mapped and seen; a closed or destroyed one is not.
    bool isShown(Window window) const;

    // The window's content: its own area in root coordinates, without the window manager's
    // frame; empty when the window is gone.
    QRect clientGeometry(Window window) const;
    // The window manager's frame around the window (_NET_FRAME_EXTENTS); none without one.
    QMargins frameExtents(Window window) const;
    // The window's outer area: its content with the window manager's frame around it.
    QRect frameGeometry(Window window) const;
    // The one size the window asks for (WM_NORMAL_HINTS with the same least and largest size);
    // empty when it asks for none.
    QSize fixedSize(Window window) const;

    // The window's _NET_WM_STATE, which the window manager keeps, without the "_NET_WM_STATE_"
    // prefix: "HIDDEN", "MAXIMIZED_VERT", "ABOVE", "MODAL", ...
    QStringList windowState(Window window) const;
    // What the window manager lets the user do with the window (_NET_WM_ALLOWED_ACTIONS),
    // without the "_NET_WM_ACTION_" prefix: "MOVE", "MAXIMIZE_VERT", ...
    QStringList allowedActions(Window window) const;

    // The window that the window manager calls active (_NET_ACTIVE_WINDOW); 0 without a window
    // manager or when none is.
    Window activeWindow() const;
    // The program's window that has the keyboard focus (the focus window, or the nearest of its
    // parents that names its class); 0 when no window has it.
    Window focusedWindow() const;
    // Whether a window manager runs on the screen (it owns WM_S<screen>).
    bool hasWindowManager() const;
    // The mapped windows from the top of the stack down: under a window manager, the windows it
    // manages (_NET_CLIENT_LIST_STACKING), without its frames and its own; without one, the
    // top-level windows.
    QList<Window> stackingOrder() const;

    // Menus and other windows of the class that the program maps over everything, outside the
    // window manager, and that are no tooltips.
    QList<Window> mappedPopups(const QByteArray& windowClass) const;
    // The window of the class that an XEmbed tray embeds; 0 when there is none.
    Window trayIcon(const QByteArray& windowClass) const;
    // What the screen shows in the area (the whole screen when empty).
    QImage grab(const QRect& area = {}) const;

protected:
    xcb_connection_t* p_connection() const { return mConnection; }
    int p_screen() const { return mScreen; }
    Window p_root() const { return mRoot; }
    std::uint32_t p_atom(const char* name) const;
    // The property's bytes; empty when the window has none of that type.
    QByteArray p_property(Window window, const char* name, std::uint32_t type) const;
    // Every window of the display, parents before their children.
    QList<Window> p_allWindows() const;

private:
    QStringList p_atomNames(Window window, const char* name, const QString& prefix) const;
    QList<Window> p_children(Window parent) const;

    xcb_connection_t* mConnection = nullptr;
    int mScreen = 0;
    Window mRoot = 0;
};
