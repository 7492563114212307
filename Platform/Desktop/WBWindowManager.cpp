#include "WBWindowManager.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

struct Freed
{
    void operator()(void* reply) const { std::free(reply); }
};

// Whether a window manager holds the selection of one of the screens (ICCCM: "WM_S<n>").
bool windowManagerRuns(xcb_connection_t* connection)
{
    int screen = 0;
    for (xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
         roots.rem; xcb_screen_next(&roots), ++screen) {
        const QByteArray name = "WM_S" + QByteArray::number(screen);
        const std::unique_ptr<xcb_intern_atom_reply_t, Freed> atom(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()),
            nullptr));
        if (!atom)
            continue;
        const std::unique_ptr<xcb_get_selection_owner_reply_t, Freed> owner(
            xcb_get_selection_owner_reply(
                connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
        if (owner && owner->owner != XCB_NONE)
            return true;
    }
    return false;
}

} // namespace

namespace WBWindowManager {

bool keepsWindowsMinimized()
{
    // Elsewhere (Wayland, offscreen) windows are always managed.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return !x11 || !x11->connection() || windowManagerRuns(x11->connection());
}

} // namespace WBWindowManager
