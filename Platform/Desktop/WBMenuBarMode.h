#pragma once

#include <QString>
#include <QVariant>

// The tray or taskbar mode, kept as LSUIElement in the user's own Info.plist
// ($XDG_CONFIG_HOME/Warblet/Info.plist), which falls back to the shipped one.
namespace WBMenuBarMode {
QString userInfoPlistPath();
// The user's file when it exists and reads, else the shipped Info.plist ("" when neither).
QString effectiveInfoPlistPath();

// The tray mode only for the string "1"; a boolean or a number does not count.
bool isMenuAppValue(const QVariant& value);
// The mode stored in the effective Info.plist.
bool readIsMenuApp();
// Stores the mode as the string "1" or "0" in the user's Info.plist, keeping its other keys
// (copied from the shipped file on the first write).
bool writeIsMenuApp(bool isMenuApp, QString* error = nullptr);

// The tray mode needs a system tray; without one the application runs in the taskbar mode.
bool runsAsMenuApp(bool isMenuApp, bool systemTrayAvailable);
} // namespace WBMenuBarMode
