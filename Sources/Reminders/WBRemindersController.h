#pragma once

#include "WBDateAdditions.h"
#include "WBEventSound.h"
#include "WBReminderTimer.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class WBAudioBackend;
class WBFiredRemindersWindowController;
class WBLibrary;
class WBManagedObjectContext;
class WBReminder;
class WBSleepMonitor;
class WBUserDefaults;
class WBWakePowerEvents;

// The one owner of reminder timing: creates reminders with their own copy of the audio, keeps
// one timer per armed reminder, fires them (alert sound, the fired-reminders window playing the
// recording, attention, activation), re-arms recurring ones, follows every change of reminders
// in the store 0.1 s later, asks the wake-helper client for wake events and looks at its timers
// again when the computer wakes. Main thread only.
class WBRemindersController : public QObject
{
    Q_OBJECT

public:
    struct Collaborators
    {
        // The store, its saving and the application-support folder the copies go to.
        WBLibrary& library;
        // "systemSound", the sound a firing plays ("None" for none), and the windows' frames.
        WBUserDefaults& defaults;
        WBWakePowerEvents& wakeEvents;
        // Sleep and wake notices; none without one.
        WBSleepMonitor* sleepMonitor = nullptr;
        // Where the recordings play, asked at each opening; the alert sound is the desktop's
        // event sound of the chosen title.
        std::function<WBAudioBackend*()> soundBackend = {};
        WBDateAdditions::Clock clock = WBDateAdditions::systemClock();
        WBReminderTimer::Factory timers = &WBReminderTimer::defaultModeTimer;
        // The delegate's activation when started with "-f": the window comes to the front.
        std::function<void(QWidget* window)> activateIfNeeded = {};
    };

    explicit WBRemindersController(Collaborators collaborators, QObject* parent = nullptr);
    ~WBRemindersController() override;

    // Follows the store and the sleep notices, then arms every stored reminder that is not
    // deleted, not a fired one-shot reminder, and whose next occurrence lies strictly after
    // the launch (now when none is given): one that came due since the launch fires at once.
    void awakeFromNib(const QDateTime& launchTime = QDateTime());

    // A new reminder at date (only its clock time counts when recurDays selects weekdays) with
    // its own copy of the file at path in the application-support folder. Refused silently for
    // a one-shot date not strictly ahead; a copy that fails is shown and gives none. Not saved:
    // the caller saves. Armed 0.1 s later.
    WBReminder* addReminderWithDateFromPathWithRecurDays(const QDateTime& date, const QString& path,
                                                         int recurDays);
    // Soft delete, saved.
    void removeObject(WBReminder* reminder);

    // Whether a reminder is armed: a one-shot one not yet due or a recurring one (the quit's
    // warning).
    bool existsUnfiredReminders() const { return !mScheduledReminders.empty(); }
    // The armed reminders, oldest first, with the occurrence each is armed for.
    QList<QPair<WBReminder*, QDateTime>> scheduledReminders() const;

    // The quit's purge: deletes the soft-deleted reminders from the context (unsaved) and
    // answers the files of theirs that no kept reminder uses, for the Trash once the deletion
    // is saved.
    QStringList destroyDeletedReminders();
    // At termination: no more sleep notices (the wake-helper client cancels the wake events
    // as the application quits).
    void applicationWillTerminate();

    // Sleep notices: nothing to do before sleep; after the wake each timer is looked at again.
    void willSleep() {}
    void didWakeUpFromSleep();

    // Shows the reminder as fired now in the fired-reminders window, made when none is open:
    // its fired date, a row playing its recording and an attention request. Arms nothing.
    void showFiredReminder(WBReminder* reminder);
    // The fired-reminders window from the first firing until it closes.
    WBFiredRemindersWindowController* firedRemindersWindowController() const;
    // The window closed: the next firing makes a new one.
    void firedRemindersWindowDidClose();

    WBManagedObjectContext* managedObjectContext() const;
    WBLibrary& library() const { return mLibrary; }
    WBUserDefaults& defaults() const { return mDefaults; }
    WBAudioBackend* soundBackend() const { return mSoundBackend ? mSoundBackend() : nullptr; }
    // The alert sound of the last firing.
    const WBEventSound& alertSound() const { return mAlertSound; }
    const WBDateAdditions::Clock& clock() const { return mClock; }

private:
    struct Entry
    {
        WBReminder* reminder;
        QDateTime armedFor;
        std::unique_ptr<WBReminderTimer> timer;
        quint64 serial;
    };

    void p_registerScheduledReminders(const QDateTime& since);
    void p_scheduleReminder(WBReminder* reminder, const QDateTime& date);
    void p_unscheduleReminder(WBReminder* reminder);
    void p_addTimerWithReminder(WBReminder* reminder, const QDateTime& date);
    // The entry leaves the list; false when the reminder had none.
    bool p_removeTimerWithReminder(WBReminder* reminder, QDateTime* armedFor = nullptr);
    void p_fireTimer(quint64 serial);
    void p_fireEntry(std::size_t index);
    void p_playAlertSound();
    void p_managedObjectsDidChange(const QVariantMap& userInfo);
    void p_didAddReminder(WBReminder* reminder);
    void p_didRemoveReminder(WBReminder* reminder);
    void p_didEditReminder(WBReminder* reminder);
    // The first occurrence at or after from that lies after the occurrence that last fired;
    // invalid when there is none (a one-shot reminder that fired or lies before from).
    QDateTime p_occurrenceFrom(const WBReminder* reminder, const QDateTime& from,
                               const QTimeZone& zone = QTimeZone::systemTimeZone()) const;
    // The copy a new reminder plays: an existing file of the same content, else a new copy
    // under a free name (then made is set); empty when the copy failed, which is shown.
    QString p_audioCopyOf(const QString& path, bool* made);
    std::size_t p_indexOf(const WBReminder* reminder) const;

    WBLibrary& mLibrary;
    WBUserDefaults& mDefaults;
    WBWakePowerEvents& mWakeEvents;
    WBSleepMonitor* mSleepMonitor;
    std::function<WBAudioBackend*()> mSoundBackend;
    WBDateAdditions::Clock mClock;
    WBReminderTimer::Factory mTimers;
    std::function<void(QWidget*)> mActivateIfNeeded;

    std::vector<Entry> mScheduledReminders;
    // The occurrence each reminder last fired for, so that none fires twice.
    QHash<const WBReminder*, QDateTime> mLastFiredOccurrence;
    QPointer<WBFiredRemindersWindowController> mFiredRemindersWindowController;
    WBEventSound mAlertSound;
    quint64 mNextSerial = 1;
    bool mAwake = false;
};
