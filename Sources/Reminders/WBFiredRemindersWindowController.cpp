/*
 * Turns each fired reminder into a row that starts playing, and carries out what the user does
 * with the row. The cell's signals and the Delete command come back with a row id, which is looked
 * up again each time, so an id whose row has gone does nothing. Removing the last row closes the
 * window, and closing the window removes the rows that are left; mClosing keeps these two paths
 * from calling each other in a circle. The reminders controller is told once the list is empty.
 */
#include "WBFiredRemindersWindowController.h"

#include "WBDateAdditions.h"
#include "WBFiredReminderTextFieldCell.h"
#include "WBFiredRemindersModel.h"
#include "WBFiredRemindersTableView.h"
#include "WBFiredRemindersWindow.h"
#include "WBLogging.h"
#include "WBMovie.h"
#include "WBMovieAdditions.h"
#include "WBReminder.h"
#include "WBRemindersController.h"
#include "WBWindowAdditions.h"

#include <QFileInfo>
#include <QItemSelectionModel>

WBFiredRemindersWindowController::WBFiredRemindersWindowController(WBRemindersController& reminders,
                                                                   QObject* parent)
    : QObject(parent), mReminders(reminders), mModel(new WBFiredRemindersModel(this)),
      mWindow(new WBFiredRemindersWindow(reminders.defaults()))
{
    WBFiredRemindersTableView* table = mWindow->tableView();
    table->setModel(mModel);
    mCell = new WBFiredReminderTextFieldCell(table, *mModel);
    table->setItemDelegate(mCell);
    connect(mCell, &WBFiredReminderTextFieldCell::playStopRequested, this,
            &WBFiredRemindersWindowController::playStopReminder);
    connect(mCell, &WBFiredReminderTextFieldCell::dismissRequested, this,
            &WBFiredRemindersWindowController::removeFiredReminder);
    connect(mCell, &WBFiredReminderTextFieldCell::snoozeRequested, this,
            &WBFiredRemindersWindowController::snoozeReminderForMin);
    mWindow->setWillClose([this] { p_windowWillClose(); });
    mWindow->setDeleteSelected([this] {
        const QModelIndexList selected = mWindow->tableView()->selectionModel()->selectedRows();
        // The id is read from the selected index itself, and it names the row from here on,
        // whatever its position.
        if (!selected.isEmpty())
            removeFiredReminder(selected.first().data(Qt::UserRole).toULongLong());
    });
}

WBFiredRemindersWindowController::~WBFiredRemindersWindowController()
{
    // The window has no parent, so it is deleted here; the pointer is null if it has already gone.
    // This runs before QObject deletes its children, so the table goes before the model it shows.
    delete mWindow.data();
}

WBFiredRemindersWindow* WBFiredRemindersWindowController::window() const
{
    return mWindow;
}

int WBFiredRemindersWindowController::contentHeightForRows(int rows)
{
    // One row gives 65, three give 169, and five or more give 273; beyond that the list scrolls.
    return qMin(rows, kMaximumVisibleRows) * WBFiredRemindersTableView::kRowHeight + 13;
}

// The reminder must not be null and must outlive its row, which keeps the bare pointer. A
// recording that cannot be opened is logged and still gets a row, so that the firing is seen; such
// a row has no movie.
void WBFiredRemindersWindowController::addReminder(WBReminder* reminder)
{
    WBFiredReminderRow row;
    row.reminder = reminder;
    const QString path = reminder->path();
    QString error;
    if (!path.isEmpty())
        row.movie = WBMovie::open(path, &error, mReminders.soundBackend());
    if (!row.movie)
        WBLog(QStringLiteral("The recording of reminder %1 cannot be played: %2")
                  .arg(reminder->stringFromObjectID(),
                       path.isEmpty() ? QStringLiteral("its file is gone") : error));
    row.date = reminder->firedDateString();
    row.filename = QFileInfo(path.isEmpty() ? QString() : path).fileName();
    // Connected before the row is moved into the model: the move passes on the ownership, while
    // the movie object and its connection stay the same.
    if (row.movie)
        connect(row.movie.get(), &WBMovie::didEnd, this,
                &WBFiredRemindersWindowController::p_reminderDidEndPlaying);
    const quint64 id = mModel->append(std::move(row));
    p_resizeAlertPanel();
    // Works by id, so the row must already be in the model. Without a movie it does nothing.
    playStopReminder(id);
}

void WBFiredRemindersWindowController::showWindow()
{
    WBWindowAdditions::bringForward(mWindow);
}

void WBFiredRemindersWindowController::playStopReminder(quint64 rowId)
{
    WBFiredReminderRow* row = mModel->rowWithId(rowId);
    if (!row || !row->movie)
        return;
    // A playing movie stops. One that has reached its end is set back to 0 first, as it would
    // otherwise have nothing left to play; one stopped midway is not rewound here.
    if (WBMovieAdditions::isPlaying(*row->movie)) {
        row->movie->stop();
    } else {
        if (row->movie->isDone())
            row->movie->setCurrentTime(0);
        row->movie->play();
    }
    mModel->rowChanged(rowId);
}

void WBFiredRemindersWindowController::removeFiredReminder(quint64 rowId)
{
    WBFiredReminderRow* row = mModel->rowWithId(rowId);
    if (!row)
        return;
    // The reminder is dealt with while the row still exists, since the row pointer is no good
    // after the remove below. A recurring reminder is kept for its next weekday and loses only
    // this row.
    if (!row->reminder->isRecurring())
        mReminders.removeObject(row->reminder);
    mModel->remove(rowId);
    // A window that closes keeps its frame until it is gone.
    if (mClosing)
        return;
    if (mModel->rowCount() > 0)
        p_resizeAlertPanel();
    else
        mWindow->close();
}

void WBFiredRemindersWindowController::snoozeReminderForMin(quint64 rowId, int minutes)
{
    WBFiredReminderRow* row = mModel->rowWithId(rowId);
    if (!row)
        return;
    // The seconds are cut off: at 10:57:40, a snooze of 5 minutes gives 11:02:00.
    const QDateTime later = mReminders.clock()().addSecs(qint64(minutes) * 60).toLocalTime();
    const QDateTime date = WBDateAdditions::dateFromWallClock(
        later.date(), QTime(later.time().hour(), later.time().minute()),
        QTimeZone::systemTimeZone());
    // The row stays when no reminder could be made, so that nothing is lost.
    if (!mReminders.addReminderWithDateFromPathWithRecurDays(date, row->reminder->path(), 0))
        return;
    removeFiredReminder(rowId);
}

void WBFiredRemindersWindowController::closeWindow()
{
    mWindow->close();
}

void WBFiredRemindersWindowController::p_resizeAlertPanel()
{
    mWindow->setContentHeight(contentHeightForRows(mModel->rowCount()));
}

void WBFiredRemindersWindowController::p_windowWillClose()
{
    // Set first, so that removeFiredReminder neither resizes the window nor closes it again for
    // the rows removed below.
    mClosing = true;
    // Every row goes, newest first.
    while (mModel->rowCount() > 0)
        removeFiredReminder(mModel->rows().back().id);
    // Comes last, as the reminders controller drops this object in answer.
    mReminders.firedRemindersWindowDidClose();
}

void WBFiredRemindersWindowController::p_reminderDidEndPlaying()
{
    // The signal does not say which movie ended, so the whole visible list is repainted.
    mWindow->tableView()->viewport()->update();
}
