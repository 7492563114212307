/*
 * Arms, fires and re-arms reminders around one list of entries, each holding a reminder, the
 * occurrence it is armed for and its timer. awakeFromNib fills the list from the store; later
 * inserts and updates reach the p_did methods 100 ms after their notification, and these arm or
 * disarm. A timer comes back by serial number to p_fireEntry, which rings, shows the reminder and
 * looks for the next occurrence through p_occurrenceFrom. p_scheduleReminder places a timer and a
 * wake event for the same date. Audio files may be shared between reminders, so
 * destroyDeletedReminders works out which ones are no longer used.
 */
#include "WBRemindersController.h"

#include "WBAlertPresenter.h"
#include "WBDefaultModeTimer.h"
#include "WBFiredRemindersWindow.h"
#include "WBFiredRemindersWindowController.h"
#include "WBFreeName.h"
#include "WBLibrary.h"
#include "WBLocalizedString.h"
#include "WBLogging.h"
#include "WBManagedObjectContext.h"
#include "WBNotificationCenter.h"
#include "WBReminder.h"
#include "WBSleepMonitor.h"
#include "WBSoundTheme.h"
#include "WBUndoStack.h"
#include "WBUserDefaults.h"
#include "WBWakePowerEvents.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

namespace {

// Store changes are acted on this much later, once the edit that made them is complete.
constexpr int kChangeDelayMs = 100;
// A reminder that came due less than this before the wake still fires.
constexpr qint64 kLateFiringLimitMs = 60 * 1000;

QString describe(const WBReminder* reminder)
{
    return reminder->stringFromObjectID();
}

QString dateText(const QDateTime& date)
{
    return date.toString(Qt::ISODate);
}

// Whether two files hold the same bytes, read a block at a time.
bool haveSameContent(const QString& first, const QString& second)
{
    QFile a(first);
    QFile b(second);
    // Files of different size are told apart without reading. A file that cannot be opened counts
    // as different, so p_audioCopyOf goes on to another name instead of reusing it.
    if (a.size() != b.size() || !a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kBlock = 64 * 1024;
    // Two files of 150,000 bytes are compared in reads of 65,536, 65,536 and 18,928 bytes. Two
    // empty files skip the loop and count as equal.
    while (!a.atEnd()) {
        if (a.read(kBlock) != b.read(kBlock))
            return false;
    }
    return b.atEnd();
}

} // namespace

// Only stores the collaborators; nothing is observed or armed until awakeFromNib. Those held by
// reference or pointer must outlive the controller.
WBRemindersController::WBRemindersController(Collaborators collaborators, QObject* parent)
    : QObject(parent), mLibrary(collaborators.library), mDefaults(collaborators.defaults),
      mWakeEvents(collaborators.wakeEvents), mSleepMonitor(collaborators.sleepMonitor),
      mSoundBackend(std::move(collaborators.soundBackend)), mClock(std::move(collaborators.clock)),
      mTimers(std::move(collaborators.timers)),
      mActivateIfNeeded(std::move(collaborators.activateIfNeeded))
{
}

WBRemindersController::~WBRemindersController()
{
    // Goes before the members do, because the window controller was given a reference to this
    // object. The pointer is null when no window is open, and deleting null does nothing.
    delete mFiredRemindersWindowController.data();
}

void WBRemindersController::awakeFromNib(const QDateTime& launchTime)
{
    // A second call would register the observer and the sleep connections twice, and each change
    // would then be handled twice.
    if (mAwake)
        return;
    mAwake = true;
    WBManagedObjectContext* context = managedObjectContext();
    WBNotificationCenter::defaultCenter().addObserver(
        this, WBManagedObjectContext::ObjectsDidChangeNotification, context,
        [this](const WBNotification& notification) {
            p_managedObjectsDidChange(notification.userInfo);
        });
    if (mSleepMonitor) {
        connect(mSleepMonitor, &WBSleepMonitor::willSleep, this, &WBRemindersController::willSleep);
        connect(mSleepMonitor, &WBSleepMonitor::didWake, this,
                &WBRemindersController::didWakeUpFromSleep);
        mSleepMonitor->start();
    }
    // The launch time, not the present, is the lower limit, so a reminder that came due while the
    // application was starting is still picked up.
    p_registerScheduledReminders(launchTime.isValid() ? launchTime : mClock());
}

WBManagedObjectContext* WBRemindersController::managedObjectContext() const
{
    return mLibrary.managedObjectContext();
}

// The order is that of arming: a reminder armed again leaves its place and goes to the end.
QList<QPair<WBReminder*, QDateTime>> WBRemindersController::scheduledReminders() const
{
    QList<QPair<WBReminder*, QDateTime>> list;
    for (const Entry& entry : mScheduledReminders)
        list.append({entry.reminder, entry.armedFor});
    return list;
}

void WBRemindersController::p_registerScheduledReminders(const QDateTime& since)
{
    WBManagedObjectContext* context = managedObjectContext();
    if (!context)
        return;
    const WBFetchRequest request{
        QStringLiteral("Reminder"),
        WBPredicate::keyEquals(QStringLiteral("deleted"), false) &&
            WBPredicate([](const WBStoreObject& object) {
                // The cast relies on the request naming the Reminder entity. A fired one-shot
                // reminder is left out here, while a recurring one stays in whatever its fired
                // date.
                const auto& reminder = static_cast<const WBReminder&>(object);
                return !reminder.firedDate().isValid() || reminder.isRecurring();
            }),
        {},
        0};
    WBStoreError error;
    const QList<WBStoreObject*> reminders = context->executeFetchRequest(request, &error);
    // The moment and the zone once for all of them.
    const QDateTime now = since.toUTC();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (WBStoreObject* object : reminders) {
        auto* reminder = dynamic_cast<WBReminder*>(object);
        if (!reminder)
            continue;
        // The added millisecond makes the limit strict: an occurrence exactly at the launch time
        // is not armed.
        const QDateTime next = p_occurrenceFrom(reminder, now.addMSecs(1), zone);
        if (next.isValid())
            p_scheduleReminder(reminder, next);
    }
}

QDateTime WBRemindersController::p_occurrenceFrom(const WBReminder* reminder, const QDateTime& from,
                                                  const QTimeZone& zone) const
{
    QDateTime lower = from;
    // An occurrence that already fired raises the lower limit. If 09:00:00.000 fired and from is
    // 08:59:59.900, the search starts at 09:00:00.001 and cannot return the same 09:00 again. A
    // reminder that has not fired in this run has no entry, and from stands as it is.
    const QDateTime lastFired = mLastFiredOccurrence.value(reminder);
    if (lastFired.isValid())
        lower = std::max(lower, lastFired.addMSecs(1));
    // The result is checked against the limit again, so a date that lies before it is never passed
    // on to be armed.
    const QDateTime next = reminder->nextScheduledDate(lower, zone);
    if (!next.isValid() || next < lower)
        return QDateTime();
    return next;
}

// Arming a reminder that is armed already replaces its timer but leaves the wake event of the old
// date. A caller that moves a reminder therefore goes through p_unscheduleReminder first, as
// p_didEditReminder does.
void WBRemindersController::p_scheduleReminder(WBReminder* reminder, const QDateTime& date)
{
    WBLog(QStringLiteral("p_scheduleReminder: %1").arg(describe(reminder)));
    p_addTimerWithReminder(reminder, date);
    mWakeEvents.addWakePowerEventAt(date);
}

void WBRemindersController::p_unscheduleReminder(WBReminder* reminder)
{
    WBLog(QStringLiteral("p_unscheduleReminder: %1").arg(describe(reminder)));
    QDateTime armedFor;
    // The wake event goes by the date it was placed for, not by the reminder's new date.
    if (p_removeTimerWithReminder(reminder, &armedFor))
        mWakeEvents.removeWakePowerEventAt(armedFor);
}

void WBRemindersController::p_addTimerWithReminder(WBReminder* reminder, const QDateTime& date)
{
    WBLog(QStringLiteral("Adding timer for reminder %1 to go off at %2")
              .arg(describe(reminder), dateText(date)));
    // At most one entry per reminder.
    p_removeTimerWithReminder(reminder);
    // The timer gets a serial, not an index or a pointer to the entry: erasing and appending shift
    // the entries, while a serial is never given out again.
    const quint64 serial = mNextSerial++;
    Entry entry{reminder, date, mTimers(), serial};
    entry.timer->startAt(date, [this, serial] { p_fireTimer(serial); });
    mScheduledReminders.push_back(std::move(entry));
}

bool WBRemindersController::p_removeTimerWithReminder(WBReminder* reminder, QDateTime* armedFor)
{
    // A result equal to the list's size means the reminder has no entry, and armedFor is then left
    // untouched.
    const std::size_t index = p_indexOf(reminder);
    if (index == mScheduledReminders.size())
        return false;
    WBLog(QStringLiteral("Removing timer for reminder %1").arg(describe(reminder)));
    if (armedFor)
        *armedFor = mScheduledReminders[index].armedFor;
    // The timer may be the one firing now: it stops at once and goes after its callback.
    std::shared_ptr<WBReminderTimer> timer = std::move(mScheduledReminders[index].timer);
    timer->stop();
    // The date and the timer have been taken out by now; erasing shifts the later entries, so an
    // index a caller still holds is no longer valid.
    mScheduledReminders.erase(mScheduledReminders.begin() + qsizetype(index));
    // The empty callback only keeps the timer alive until control is back in the event loop. The
    // pointer is a shared one so that the lambda can be copied.
    QTimer::singleShot(0, this, [timer] {});
    return true;
}

std::size_t WBRemindersController::p_indexOf(const WBReminder* reminder) const
{
    // Newest first.
    for (std::size_t i = mScheduledReminders.size(); i > 0; --i)
        if (mScheduledReminders[i - 1].reminder == reminder)
            return i - 1;
    return mScheduledReminders.size();
}

void WBRemindersController::p_fireTimer(quint64 serial)
{
    // A callback whose entry has been removed or replaced finds no matching serial and does
    // nothing.
    for (std::size_t index = 0; index < mScheduledReminders.size(); ++index)
        if (mScheduledReminders[index].serial == serial)
            return p_fireEntry(index);
}

void WBRemindersController::p_fireEntry(std::size_t index)
{
    // Both are copied out first, since p_removeTimerWithReminder erases the entry and index then
    // names another one or none.
    WBReminder* reminder = mScheduledReminders[index].reminder;
    const QDateTime armedFor = mScheduledReminders[index].armedFor;
    p_playAlertSound();
    p_removeTimerWithReminder(reminder);
    // The computer's one wake alarm is spent once it rang: the tool, told that this event
    // is over, sets the alarm for the next one.
    mWakeEvents.removeWakePowerEventAt(armedFor);
    const QDateTime now = mClock();
    // Noted before the reminder is changed: should setting its fired date come back as an edit,
    // p_didEditReminder cannot arm this occurrence again.
    mLastFiredOccurrence.insert(reminder, armedFor);
    // Besides showing the reminder, this makes the window controller when there is none, which the
    // activation below depends on.
    showFiredReminder(reminder);
    // What comes to the front is the reminder that rings, over the recorder.
    if (mActivateIfNeeded)
        mActivateIfNeeded(mFiredRemindersWindowController->window());
    // The next occurrence comes after this one, also when the timer came a little early.
    const QDateTime next = p_occurrenceFrom(reminder, std::max(now, armedFor).addMSecs(1));
    // With an entry armed for 09:00:00.000 and the clock at 08:59:59.950, the search started at
    // 09:00:00.001, so a daily reminder gets the next day's 09:00. A one-shot reminder has no
    // later date and stays disarmed.
    if (next.isValid())
        p_scheduleReminder(reminder, next);
}

void WBRemindersController::p_playAlertSound()
{
    // The chosen title, or a sound's name as earlier versions stored it; "None", "No Beep" and
    // a sound not there play nothing.
    const QString sound =
        WBSoundTheme::soundForSetting(mDefaults.stringForKey(QStringLiteral("systemSound")));
    // A sound that fails to play is only logged; the reminder is still shown and re-armed.
    QString error;
    if (!sound.isEmpty() && !mAlertSound.play(sound, &error))
        WBLog(QStringLiteral("The alert sound %1 cannot be played: %2").arg(sound, error));
}

void WBRemindersController::p_managedObjectsDidChange(const QVariantMap& userInfo)
{
    // Objects of other types in the change set are dropped by the cast, and a missing key gives an
    // empty list.
    const auto remindersIn = [&userInfo](const char* key) {
        QList<WBReminder*> reminders;
        for (WBStoreObject* object :
             userInfo.value(QString::fromLatin1(key)).value<QList<WBStoreObject*>>())
            if (auto* reminder = dynamic_cast<WBReminder*>(object))
                reminders.append(reminder);
        return reminders;
    };
    for (WBReminder* reminder : remindersIn("inserted"))
        WBDefaultModeTimer::singleShot(kChangeDelayMs, this,
                                       [this, reminder] { p_didAddReminder(reminder); });
    const QDateTime now = mClock();
    for (WBReminder* reminder : remindersIn("updated")) {
        // removeObject only sets a flag, so a soft delete arrives as an update and has to be told
        // apart from an edit here.
        if (reminder->deleted()) {
            WBDefaultModeTimer::singleShot(kChangeDelayMs, this,
                                           [this, reminder] { p_didRemoveReminder(reminder); });
        } else if (reminder->nextScheduledDate(now) >= now) {
            // Reached only when an occurrence lies at or after now; an update that leaves a past
            // or invalid date queues nothing.
            WBDefaultModeTimer::singleShot(kChangeDelayMs, this,
                                           [this, reminder] { p_didEditReminder(reminder); });
        }
    }
}

void WBRemindersController::p_didAddReminder(WBReminder* reminder)
{
    // Checked again because the reminder may have been deleted during the delay.
    if (reminder->isDeleted() || reminder->deleted())
        return;
    const QDateTime next = reminder->nextScheduledDate(mClock());
    if (next.isValid())
        p_scheduleReminder(reminder, next);
    // This empties the whole undo stack, not just the insertion, and does so even when the
    // reminder had no date to arm.
    if (WBUndoStack* undo = managedObjectContext()->undoManager())
        undo->removeAllActions();
}

void WBRemindersController::p_didRemoveReminder(WBReminder* reminder)
{
    p_unscheduleReminder(reminder);
}

void WBRemindersController::p_didEditReminder(WBReminder* reminder)
{
    // Disarming comes first, while the entry still knows the old date that its wake event was
    // placed for. A reminder deleted in the meantime then simply stays disarmed.
    p_unscheduleReminder(reminder);
    if (reminder->isDeleted() || reminder->deleted())
        return;
    const QDateTime next = p_occurrenceFrom(reminder, mClock());
    if (next.isValid())
        p_scheduleReminder(reminder, next);
}

void WBRemindersController::didWakeUpFromSleep()
{
    // Timers count the time awake, so each one is set again from the wall clock.
    std::vector<std::pair<WBReminder*, QDateTime>> entries;
    // The loop below works on a copy, since arming, firing and removing all change the list.
    for (const Entry& entry : mScheduledReminders)
        entries.emplace_back(entry.reminder, entry.armedFor);
    const QDateTime now = mClock();
    for (const auto& [reminder, due] : entries) {
        // Handling an earlier entry may have removed or moved this one; only an entry still armed
        // for the copied date is dealt with.
        const std::size_t index = p_indexOf(reminder);
        if (index == mScheduledReminders.size() || mScheduledReminders[index].armedFor != due)
            continue;
        if (due >= now) {
            // Only the timer is replaced. The date is unchanged, so the wake event placed for it
            // still fits.
            p_addTimerWithReminder(reminder, due);
        } else if (due.msecsTo(now) < kLateFiringLimitMs) {
            WBLog(QStringLiteral("reminder dict: %1 at %2").arg(describe(reminder), dateText(due)));
            // A reminder due at 09:00:00 rings if the wake comes at 09:00:40, 40,000 ms late, but
            // not at 09:01:00, because 60,000 is not below the limit.
            p_fireEntry(index);
        } else {
            p_removeTimerWithReminder(reminder);
            // A recurring reminder waits for its next occurrence, with a wake event of its own.
            if (reminder->isRecurring()) {
                // The missed occurrence is marked as if it had fired, so a later edit cannot bring
                // it back. A one-shot reminder missed by this much is only disarmed and keeps its
                // fired date unset.
                mLastFiredOccurrence.insert(reminder, due);
                const QDateTime next = p_occurrenceFrom(reminder, now.addMSecs(1));
                if (next.isValid())
                    p_scheduleReminder(reminder, next);
            }
        }
    }
}

void WBRemindersController::applicationWillTerminate()
{
    // The wake-helper client cancels the wake events itself as the application quits.
    if (mSleepMonitor)
        mSleepMonitor->stop();
}

void WBRemindersController::showFiredReminder(WBReminder* reminder)
{
    if (!mFiredRemindersWindowController)
        mFiredRemindersWindowController = new WBFiredRemindersWindowController(*this);
    reminder->setFiredDate(mClock());
    mFiredRemindersWindowController->addReminder(reminder);
    mFiredRemindersWindowController->showWindow();
    // A duration of 0 keeps the alert going until the window becomes active.
    QApplication::alert(mFiredRemindersWindowController->window(), 0);
}

WBFiredRemindersWindowController* WBRemindersController::firedRemindersWindowController() const
{
    return mFiredRemindersWindowController;
}

void WBRemindersController::firedRemindersWindowDidClose()
{
    // Deletion waits for the event loop because the controller may still be running the code that
    // reported the close. The pointer is cleared at once, so a firing before then gets a new
    // window.
    if (mFiredRemindersWindowController)
        mFiredRemindersWindowController->deleteLater();
    mFiredRemindersWindowController = nullptr;
}

WBReminder* WBRemindersController::addReminderWithDateFromPathWithRecurDays(const QDateTime& date,
                                                                            const QString& path,
                                                                            int recurDays)
{
    // A date equal to the present is refused as well. A recurring reminder skips the test, since
    // its date may lie in the past and still supply the time of day.
    if (!WBDateAdditions::selectsAWeekday(recurDays) && !(date > mClock()))
        return nullptr;
    bool made = false;
    // The copy comes before the insertion, so a failed copy leaves no reminder behind in the
    // store. made tells a fresh copy from a reused file, which other reminders may be playing.
    const QString copy = p_audioCopyOf(path, &made);
    if (copy.isEmpty())
        return nullptr;
    WBManagedObjectContext* context = managedObjectContext();
    auto* reminder =
        context ? dynamic_cast<WBReminder*>(context->insertNewObject(QStringLiteral("Reminder")))
                : nullptr;
    if (!reminder) {
        // The copy worked; the library is what failed. A copy made for nothing goes again.
        if (made)
            QFile::remove(copy);
        WBAlert alert;
        alert.title = WBLocalizedString("Problem Setting Reminder");
        alert.message =
            WBLocalizedString("There was a problem setting your reminder because the reminders "
                              "library could not be opened: the audio file was copied, but no "
                              "reminder could be made for it in %1.\nPlease check the "
                              "permissions and try again.")
                .arg(mLibrary.applicationSupportFolder());
        alert.critical = true;
        WBAlertPresenter::runModal(alert);
        return nullptr;
    }
    // These values are set after the insertion, yet in time: p_didAddReminder reads them only once
    // its delay has passed.
    reminder->setScheduledDate(date);
    reminder->setPath(copy);
    reminder->setRecurDays(recurDays);
    return reminder;
}

QString WBRemindersController::p_audioCopyOf(const QString& path, bool* made)
{
    const QString folder = mLibrary.applicationSupportFolder();
    const QFileInfo source(path);
    // Shows the alert and returns an empty path, so that the caller needs only to test for empty
    // and must not show a second alert.
    const auto failed = [](const QString& destination) {
        WBAlert alert;
        alert.title = WBLocalizedString("Problem Setting Reminder");
        alert.message =
            WBLocalizedString("There was a problem setting your reminder because Warblet could not "
                              "copy the audio file to: %1.\nPlease check the permissions and try "
                              "again.")
                .arg(destination);
        alert.critical = true;
        WBAlertPresenter::runModal(alert);
        return QString();
    };
    // An empty path names no file, never the folder itself.
    if (path.isEmpty() || !source.isFile())
        return failed(QDir(folder).filePath(source.fileName()));
    // Only the last suffix is split off: "call.note.aiff" gives the base "call.note" and the
    // extension "aiff".
    const QString base = source.completeBaseName();
    const QString extension = source.suffix();
    for (int index = 1;; ++index) {
        const QString candidate =
            QDir(folder).filePath(WBFreeName::fileName(base, index, extension));
        // A symbolic link whose target is gone does not count as existing, so it is tested for
        // separately and its name is treated as taken.
        const QFileInfo existing(candidate);
        if (!existing.exists() && !existing.isSymLink())
            break;
        // Reusing a file with the same bytes leaves made false. A source that already lies in the
        // folder under a candidate name matches itself and is not copied.
        if (existing.isFile() && haveSameContent(path, candidate))
            return candidate;
    }
    if (!QDir().mkpath(folder))
        return failed(QDir(folder).filePath(source.fileName()));
    // The copy looks for a free name by itself; the loop above only had to establish that no
    // candidate before the first free one could be reused.
    const WBFreeName::CopyResult result =
        WBFreeName::copyToFirstFreeName(path, folder, base, extension);
    *made = result.copied;
    return result.copied ? result.path : failed(result.path);
}

void WBRemindersController::removeObject(WBReminder* reminder)
{
    if (!reminder)
        return;
    // The object stays in the store until destroyDeletedReminders; its timer goes when the update
    // notification is handled.
    reminder->setDeleted(true);
    WBSaveMOC(managedObjectContext());
}

QStringList WBRemindersController::destroyDeletedReminders()
{
    WBManagedObjectContext* context = managedObjectContext();
    const std::optional<WBFetchRequest> deleted =
        mLibrary.fetchRequestTemplateForName(QStringLiteral("deletedReminders"));
    const std::optional<WBFetchRequest> kept =
        mLibrary.fetchRequestTemplateForName(QStringLiteral("nonDeletedReminders"));
    // Without the request for the kept reminders there is no telling which files are still in use,
    // so nothing is deleted at all.
    if (!context || !deleted || !kept)
        return {};
    WBStoreError error;
    const QList<WBStoreObject*> doomed = context->executeFetchRequest(*deleted, &error);
    QSet<QString> keptPaths;
    for (WBStoreObject* object : context->executeFetchRequest(*kept))
        if (auto* reminder = dynamic_cast<WBReminder*>(object))
            keptPaths.insert(reminder->path());
    QStringList paths;
    for (WBStoreObject* object : doomed) {
        auto* reminder = dynamic_cast<WBReminder*>(object);
        const QString path = reminder ? reminder->path() : QString();
        // If two deleted reminders share one file, it is listed once; if a kept reminder plays it
        // too, it is not listed. The path is read before the object is deleted.
        if (!path.isEmpty() && !keptPaths.contains(path) && !paths.contains(path))
            paths.append(path);
        context->deleteObject(object);
    }
    return paths;
}
