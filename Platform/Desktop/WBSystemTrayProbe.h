#pragma once

// Whether the desktop shows tray icons, found out on another thread while the program starts.
// It looks where QSystemTrayIcon shows its icon: a status-notifier host registered with the
// watcher on the session bus, or, under X11, the owner of the XEmbed tray selection.
namespace WBSystemTrayProbe {

// Starts the probe; the QGuiApplication must exist (its platform decides on the XEmbed tray).
void startAhead();
// The answer of the probe started ahead (waiting for it), else QSystemTrayIcon's own answer.
bool isSystemTrayAvailable();

} // namespace WBSystemTrayProbe
