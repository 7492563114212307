#include "WBWindowManager.h"

#include "WBXcb.h"

#include <QByteArray>
#include <QGuiApplication>

namespace {

// Whether a window manager holds the selection of one of the screens (ICCCM: "WM_S<n>").
bool windowManagerRuns(xcb_connection_t* connection)
{
    const int screens = xcb_setup_roots_length(xcb_get_setup(connection));
    for (int screen = 0; screen < screens; ++screen)
        if (WBXcb::isSelectionOwned(connection, ("WM_S" + QByteArray::number(screen)).constData()))
            return true;
    return false;
}

} // namespace

namespace WBWindowManager {

bool keepsWindowsMinimized()
{
    // Elsewhere (Wayland, offscreen) windows are always managed.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    xcb_connection_t* connection = WBXcb::qtConnection();
    return !connection || windowManagerRuns(connection);
}

} // namespace WBWindowManager
