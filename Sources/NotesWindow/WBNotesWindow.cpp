#include "WBNotesWindow.h"

#include "WBWindowFrameAutosave.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

WBNotesWindow::WBNotesWindow(WBUserDefaults& defaults, QWidget* parent)
    : QMainWindow(parent), mDefaults(defaults)
{
}

void WBNotesWindow::restoreFrame()
{
    const QString name = QString::fromLatin1(kAutosaveName);
    if (const std::optional<QRect> stored = WBWindowFrameAutosave::storedFrame(mDefaults, name)) {
        setFrame(*stored);
    } else if (const QScreen* screen = this->screen()) {
        QRect centred = frameGeometry();
        centred.moveCenter(screen->availableGeometry().center());
        setFrame(centred);
    }
    mAutosave = true;
}

void WBNotesWindow::setFrame(const QRect& frame)
{
    const QRect client = geometry();
    const QRect outer = frameGeometry();
    setGeometry(frame.adjusted(client.left() - outer.left(), client.top() - outer.top(),
                               client.right() - outer.right(), client.bottom() - outer.bottom()));
}

void WBNotesWindow::p_saveFrame()
{
    if (!mAutosave || !isVisible())
        return;
    const QScreen* screen = this->screen();
    WBWindowFrameAutosave::storeFrame(mDefaults, QString::fromLatin1(kAutosaveName),
                                      frameGeometry(),
                                      screen ? screen->availableGeometry() : QRect());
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
    p_saveFrame();
    emit windowWillClose();
    event->accept();
}

void WBNotesWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    p_saveFrame();
}

void WBNotesWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    p_saveFrame();
}
