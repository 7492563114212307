#include "WBWindowAdditions.h"

#include <QWidget>

void WBWindowAdditions::bringForward(QWidget* window)
{
    // Showing alone leaves a minimized window where it is: the window manager maps it again
    // once its minimized state is cleared.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
