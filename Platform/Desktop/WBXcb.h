#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// The few X11 requests the desktop layer makes of its own: Qt's connection, atoms, selection
// owners, and replies freed when they go. Any thread for a connection of the caller's own; Qt's
// connection on the main thread only.
namespace WBXcb {

template <typename T> struct Free
{
    void operator()(T* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, Free<T>>;

// The connection Qt draws the windows on; null without X11.
xcb_connection_t* qtConnection();
// The atom of the name; XCB_ATOM_NONE when the server does not answer.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name);
// Whether a client owns the selection of the name (a window manager's "WM_S0", a tray's).
bool isSelectionOwned(xcb_connection_t* connection, const char* name);

} // namespace WBXcb
