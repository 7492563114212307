#pragma once

class QWidget;

// Window helpers: bringing a top-level window to the user.
namespace WBWindowAdditions {

// Shows the window in front of the others and gives it the keyboard: one the user minimized
// comes back from the taskbar (or from the window manager alone, where it has no entry there).
void bringForward(QWidget* window);

} // namespace WBWindowAdditions
