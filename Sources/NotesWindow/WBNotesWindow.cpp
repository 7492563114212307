/*
 * Turns two window events into signals: a space that no child widget has taken becomes
 * playOrPauseRequested, and a close becomes windowWillClose before it is accepted. The
 * constructor's autosave name must precede restoreFrame.
 */
#include "WBNotesWindow.h"

#include "WBWindowFrame.h"

#include <QCloseEvent>
#include <QKeyEvent>

WBNotesWindow::WBNotesWindow(WBUserDefaults& defaults, QWidget* parent)
    : QMainWindow(parent), mFrame(new WBWindowFrame(this))
{
    mFrame->setAutosave(defaults, QString::fromLatin1(kAutosaveName));
}

void WBNotesWindow::restoreFrame()
{
    mFrame->restore();
}

void WBNotesWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->text() == QLatin1String(" ")) {
        emit playOrPauseRequested();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void WBNotesWindow::closeEvent(QCloseEvent* event)
{
    emit windowWillClose();
    event->accept();
}
