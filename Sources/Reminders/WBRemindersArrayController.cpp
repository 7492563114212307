/*
 * Keeps a sorted snapshot of the undeleted reminders as a list model and carries out the commands
 * on it. A change of reminders in the object context queues a rearrangement, which fetches, sorts,
 * resets the model and selects the same reminder again. Editing goes through one sheet at a time,
 * whose result is written and saved when it finishes with OK. The preview is a movie owned here
 * and dropped when it is no longer wanted.
 */
#include "WBRemindersArrayController.h"

#include "WBLibrary.h"
#include "WBLocalizedString.h"
#include "WBLogging.h"
#include "WBManagedObjectContext.h"
#include "WBMovie.h"
#include "WBNotificationCenter.h"
#include "WBReminder.h"
#include "WBReminderSheetController.h"
#include "WBReminderSortDescriptor.h"
#include "WBRemindersController.h"

#include <QItemSelectionModel>
#include <QTimer>

WBRemindersArrayController::WBRemindersArrayController(WBRemindersController& reminders,
                                                       QObject* parent)
    : QAbstractListModel(parent), mReminders(reminders)
{
    WBNotificationCenter::defaultCenter().addObserver(
        this, WBManagedObjectContext::ObjectsDidChangeNotification,
        mReminders.managedObjectContext(), [this](const WBNotification& notification) {
            bool touchesReminders = false;
            for (const char* key : {"inserted", "updated", "deleted"})
                for (WBStoreObject* object : notification.userInfo.value(QString::fromLatin1(key))
                                                 .value<QList<WBStoreObject*>>())
                    touchesReminders = touchesReminders || dynamic_cast<WBReminder*>(object);
            if (!touchesReminders || mRearrangePending)
                return;
            // Until the queued call runs, further notifications return above, so ten changes in
            // one event pass cost one fetch.
            mRearrangePending = true;
            // Passing this as the context object drops the queued call if the controller is
            // destroyed first.
            QTimer::singleShot(0, this, [this] { rearrangeObjects(); });
        });
    rearrangeObjects();
}

WBRemindersArrayController::~WBRemindersArrayController()
{
    // The sheet's parent is the window, not this object, so it is deleted here; the QPointer is
    // null if the window has already taken it along.
    delete mWindowController.data();
}

WBReminderSheetController* WBRemindersArrayController::sheetController() const
{
    return mWindowController;
}

int WBRemindersArrayController::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(mArranged.size());
}

QVariant WBRemindersArrayController::data(const QModelIndex& index, int role) const
{
    WBReminder* reminder = reminderAt(index);
    if (!reminder)
        return QVariant();
    if (role == Qt::UserRole)
        return QVariant::fromValue(static_cast<WBStoreObject*>(reminder));
    if (role == Qt::DisplayRole) {
        // A damaged row without a date says so.
        const QString text = reminder->dateString(mReminders.clock()());
        return text.isEmpty() ? WBLocalizedString("No date") : text;
    }
    return QVariant();
}

WBReminder* WBRemindersArrayController::reminderAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= mArranged.size())
        return nullptr;
    return mArranged[index.row()];
}

void WBRemindersArrayController::rearrangeObjects()
{
    // Cleared first, so that a change from here on can queue another pass.
    mRearrangePending = false;
    // Read before the reset, which clears the selection and renumbers the rows. The pointer is
    // only compared afterwards, so a reminder that has left the list is simply not found.
    WBReminder* selected = selectedReminder();
    QList<WBReminder*> reminders;
    if (WBManagedObjectContext* context = mReminders.managedObjectContext()) {
        const WBFetchRequest request{QStringLiteral("Reminder"),
                                     WBPredicate::keyEquals(QStringLiteral("deleted"), false),
                                     {},
                                     0};
        for (WBStoreObject* object : context->executeFetchRequest(request))
            if (auto* reminder = dynamic_cast<WBReminder*>(object))
                reminders.append(reminder);
    }
    WBReminderSortDescriptor::sort(reminders, mReminders.clock()(), false);
    beginResetModel();
    mArranged = reminders;
    endResetModel();
    if (mSelection && selected) {
        const qsizetype row = mArranged.indexOf(selected);
        if (row >= 0)
            mSelection->select(index(int(row)), QItemSelectionModel::ClearAndSelect);
    }
}

void WBRemindersArrayController::setSelectionModel(QItemSelectionModel* selection)
{
    mSelection = selection;
    connect(selection, &QItemSelectionModel::selectionChanged, this,
            &WBRemindersArrayController::p_stopPreview);
}

WBReminder* WBRemindersArrayController::selectedReminder() const
{
    if (!mSelection)
        return nullptr;
    // With several rows selected, just the first one returned counts.
    const QModelIndexList rows = mSelection->selectedRows();
    return rows.isEmpty() ? nullptr : reminderAt(rows.first());
}

void WBRemindersArrayController::editReminder(WBReminder* reminder, QWidget* window)
{
    // A second request while a sheet is open is ignored.
    if (!reminder || mWindowController)
        return;
    mWindowController = new WBReminderSheetController(mReminders.clock(), window);
    WBLog(QStringLiteral("[mWindowController setReminderDate:[reminder scheduledDate]];"));
    mWindowController->setReminderDate(reminder->scheduledDate());
    if (window)
        mWindowController->setWindowModality(Qt::WindowModal);
    connect(mWindowController, &QDialog::finished, this,
            [this, reminder](int returnCode) { p_sheetDidEnd(returnCode, reminder); });
    mWindowController->open();
    if (reminder->recurDays() >= 1) {
        // The value has to go in first, because setRecurDays only stores it and setRecurring then
        // brings the toggles in line. A one-shot reminder skips both and keeps the sheet's initial
        // state.
        mWindowController->setRecurDays(reminder->recurDays());
        mWindowController->setRecurring(true);
    }
}

void WBRemindersArrayController::editSelectedReminder(QWidget* window)
{
    editReminder(selectedReminder(), window);
}

void WBRemindersArrayController::p_sheetDidEnd(int returnCode, WBReminder* reminder)
{
    // The member is cleared at once and the sheet lives on in the local pointer, so
    // sheetController() already reports no open edit while the result is written.
    WBReminderSheetController* sheet = mWindowController;
    mWindowController = nullptr;
    if (!sheet)
        return;
    disconnect(sheet, nullptr, this, nullptr);
    if (returnCode != QDialog::Rejected) {
        reminder->setScheduledDate(sheet->reminderDate());
        // Storing 0 makes the reminder one-shot whatever weekday value the sheet holds.
        reminder->setRecurDays(sheet->recurring() ? sheet->recurDays() : 0);
        WBSaveMOC(mReminders.managedObjectContext());
        // Sorting directly puts the list in its new order before the sheet goes, without waiting
        // for the queued pass.
        rearrangeObjects();
    }
    sheet->hide();
    // The sheet is still emitting finished here, so deleting it directly would destroy the sender
    // inside its own signal.
    sheet->deleteLater();
}

void WBRemindersArrayController::remove()
{
    WBReminder* reminder = selectedReminder();
    if (!reminder)
        return;
    // This only marks the reminder; its row stays until the next rearrangement, whose fetch asks
    // for undeleted ones.
    reminder->setDeleted(true);
    WBSaveMOC(mReminders.managedObjectContext());
}

void WBRemindersArrayController::fireSomeReminder()
{
    // The list is sorted in descending order, so the first entry is the one due last.
    if (!mArranged.isEmpty())
        mReminders.showFiredReminder(mArranged.first());
}

void WBRemindersArrayController::playMovie(WBReminder* reminder)
{
    if (!reminder || !selectedReminder())
        return;
    // Stopping comes before the path check, so a reminder without a recording still ends the
    // previous preview.
    p_stopPreview();
    const QString path = reminder->path();
    if (path.isEmpty())
        return;
    QString error;
    mPlayingMovie = WBMovie::open(path, &error, mReminders.soundBackend());
    if (!mPlayingMovie)
        return;
    // p_stopPreview destroys the movie, which is the sender of didEnd, so the stop waits for the
    // event loop instead of running inside the signal.
    connect(mPlayingMovie.get(), &WBMovie::didEnd, this,
            [this] { QTimer::singleShot(0, this, [this] { p_stopPreview(); }); });
    mPlayingMovie->play();
}

void WBRemindersArrayController::p_stopPreview()
{
    mPlayingMovie.reset();
}
