#pragma once

#include <QProcessEnvironment>

#include <functional>

// The way a desktop session gives a program a system-wide shortcut.
enum class WBShortcutWay
{
    X11Grab,
    Portal, // the desktop portal's GlobalShortcuts
    None,
};

// In a Wayland session (XDG_SESSION_TYPE "wayland", or WAYLAND_DISPLAY set) the desktop portal
// where it offers global shortcuts, else none: an X11 grab there sees keys only while a window
// of the program has the focus. Outside one, the X11 grab. portalOffersShortcuts is asked only
// in a Wayland session.
WBShortcutWay WBChooseShortcutWay(const QProcessEnvironment& environment,
                                  const std::function<bool()>& portalOffersShortcuts);
