#pragma once

#include <memory>

class QDBusConnection;
class WBGlobalShortcut;

// The registry of the session's global hot key: the desktop portal's global shortcuts in a
// Wayland session whose portal offers them, the X11 key grab outside one, else none.
namespace WBGlobalShortcutChoice {
std::unique_ptr<WBGlobalShortcut> make(const QDBusConnection& bus);
} // namespace WBGlobalShortcutChoice
