#pragma once

// What the desktop does with the program's windows: a window manager (or a Wayland compositor)
// keeps a minimized window out of sight, with its entry in the taskbar; a bare X server shows a
// window that asks to start minimized as any other. Main thread, once the QGuiApplication exists.
namespace WBWindowManager {
bool keepsWindowsMinimized();
} // namespace WBWindowManager
