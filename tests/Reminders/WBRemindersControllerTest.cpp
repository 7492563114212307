// The reminders controller with a clock and timers the test moves: arming at launch and after
// store changes, firing, re-arming, the wake re-check, creating reminders and their copies.

#include "WBFiredRemindersModel.h"
#include "WBFiredRemindersWindow.h"
#include "WBFiredRemindersWindowController.h"
#include "WBRemindersFixture.h"
#include "WBUndoStack.h"

#include <QFileInfo>

#include <unistd.h>

namespace {

// Uses the fixture's movable `now` and its recorded timers: a test sets the clock, then fires an
// armed timer by its date, so nothing waits for real time except the delayed reactions to store
// changes.
class WBRemindersControllerTest : public WBRemindersFixture
{
protected:
    int firedRows() const
    {
        // The controller may have no window controller to give, which counts as no rows. Tests can
        // therefore ask before the first firing.
        WBFiredRemindersWindowController* fired = controller->firedRemindersWindowController();
        return fired ? fired->firedReminders().rowCount() : 0;
    }
};

// Lists only recordings, sorted by name, so the store file in the same folder does not disturb the
// comparisons.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.mov")}, QDir::Files, QDir::Name);
}

} // namespace

// Launch

TEST_F(WBRemindersControllerTest, LaunchArmsOnlyWhatLiesAheadAndIsNotDoneWith)
{
    // Five reminders, of which two may be armed: the recurring one and the one-shot an hour ahead.
    // A missed one-shot, one that has fired and one marked deleted stay out, each for a different
    // reason.
    insertReminder(now.addSecs(-60), 0);
    const QDateTime longAgo(QDate(2023, 1, 2), QTime(9, 30));
    insertReminder(longAgo, 10);
    insertReminder(now.addSecs(3600), 0);
    insertReminder(now.addSecs(7200), 0, now.addSecs(-10)); // fired already
    insertReminder(now.addSecs(7200), 0)->setDeleted(true);
    relaunch();

    const auto armed = controller->scheduledReminders();
    ASSERT_EQ(armed.size(), 2);
    // The list is not in the order of the armed dates: the entry for June 17 stands before the one
    // for June 10.
    EXPECT_EQ(armed[0].first->scheduledDate(), longAgo);
    // Monday 10 June 2024 10:15 is past 09:30: the next Monday.
    EXPECT_EQ(armed[0].second, QDateTime(QDate(2024, 6, 17), QTime(9, 30)));
    EXPECT_EQ(armed[1].second, now.addSecs(3600));
    EXPECT_TRUE(controller->existsUnfiredReminders());
    // One running timer for each armed entry, none left for the three others.
    EXPECT_EQ(timers.running().size(), 2u);
    // The missed one-shot reminder neither fires nor is armed; it stays unfired.
    const auto reminders =
        context()->executeFetchRequest({QStringLiteral("Reminder"), WBPredicate(), {}, 0});
    int unfiredInPast = 0;
    for (WBStoreObject* object : reminders) {
        auto* reminder = static_cast<WBReminder*>(object);
        if (!reminder->isRecurring() && reminder->scheduledDate() < now &&
            !reminder->firedDate().isValid())
            ++unfiredInPast;
    }
    EXPECT_EQ(unfiredInPast, 1);
    EXPECT_EQ(firedRows(), 0);
    // One call for each armed reminder; the others must not ask the machine to wake.
    EXPECT_EQ(wakeEvents.calls.size(), 2);
}

TEST_F(WBRemindersControllerTest, AReminderDueWhileTheLaunchWentOnIsArmedAndFires)
{
    // The program started at the launch time; the arming comes after the window's first
    // frame, by which time the first reminder has come due.
    const QDateTime launchTime = now;
    // When arming happens, this one is already 0.7 s past by the clock. Only the launch time
    // handed to awakeFromNib() tells it from the one missed before the launch.
    insertReminder(launchTime.addMSecs(300), 0);
    insertReminder(launchTime.addMSecs(-300), 0); // missed before the launch
    // Saved by hand because the test launches step by step, with the clock moved between launch()
    // and the arming.
    ASSERT_TRUE(library->save());
    launch();
    now = launchTime.addSecs(1);
    controller->awakeFromNib(launchTime);
    ASSERT_EQ(armedDates(), QList<QDateTime>{launchTime.addMSecs(300)});
    ASSERT_TRUE(timers.fireAt(launchTime.addMSecs(300)));
    EXPECT_EQ(firedRows(), 1);
    // Having fired, the one-shot is done with and must not be armed a second time.
    EXPECT_TRUE(controller->scheduledReminders().isEmpty());
}

// Firing

TEST_F(WBRemindersControllerTest, ARecurringFiringShowsOneRowSetsFiredDateAndReArmsOnce)
{
    // Still ahead of the fixture's 10:15, so the first occurrence is on the same day.
    const QDateTime eight(QDate(2024, 6, 10), QTime(11, 0));
    insertReminder(eight, 1111111);
    relaunch();
    ASSERT_EQ(armedDates(), QList<QDateTime>{eight});

    // The timer comes half a second early, as coarse timers and clock steps do.
    for (const int earlyMs : {500, 0}) {
        SCOPED_TRACE(earlyMs);
        // Read anew in each round: June 11 at 11:00 in the second, as the first round re-armed it
        // for then.
        const QDateTime due = armedDates().value(0);
        // In the early round the clock says 10:59:59.5 when the timer fires. The next occurrence
        // counted from there would be 11:00 on the same day, so re-arming has to move past the
        // date that just fired.
        now = due.addMSecs(-earlyMs);
        const int rowsBefore = firedRows();
        ASSERT_TRUE(timers.fireAt(due));
        EXPECT_EQ(firedRows(), rowsBefore + 1);
        // On an empty list value(0) gives a null reminder, which the next line catches before it
        // is used.
        auto* reminder = controller->scheduledReminders().value(0).first;
        ASSERT_NE(reminder, nullptr);
        // The fired date is the clock's time at the firing, not the date the timer was armed for.
        EXPECT_EQ(reminder->firedDate(), now);
        EXPECT_EQ(armedDates(), QList<QDateTime>{due.addDays(1)});
        // The firedDate change comes back 0.1 s later as an edit: still armed once, for the
        // next day, and nothing fires again.
        waitForReactions();
        EXPECT_EQ(armedDates(), QList<QDateTime>{due.addDays(1)});
        EXPECT_EQ(timers.running().size(), 1u);
        // No timer is left for the old date, so there is nothing to fire and no second row.
        EXPECT_FALSE(timers.fireAt(due));
        EXPECT_EQ(firedRows(), rowsBefore + 1);
    }
    // One activation for each of the two firings.
    EXPECT_EQ(activations, 2);
    EXPECT_TRUE(controller->firedRemindersWindowController()->window()->isVisible());
    // The window brought to the front (with "-f") is the one that shows the firing.
    EXPECT_EQ(activated, controller->firedRemindersWindowController()->window());
    // The recording plays as the row appears.
    EXPECT_TRUE(sound.isPlaying());
}

TEST_F(WBRemindersControllerTest, AOneShotFiringIsNotArmedAgainAlsoWhenTheTimerWasEarly)
{
    const QDateTime due = now.addSecs(600);
    insertReminder(due, 0);
    relaunch();
    // The date still lies half a second ahead when the timer fires. By the date alone the reminder
    // would be armed again; that it has fired must count for more.
    now = due.addMSecs(-500);
    ASSERT_TRUE(timers.fireAt(due));
    EXPECT_TRUE(controller->scheduledReminders().isEmpty());
    waitForReactions();
    EXPECT_TRUE(controller->scheduledReminders().isEmpty());
    EXPECT_FALSE(controller->existsUnfiredReminders());
    EXPECT_EQ(firedRows(), 1);
}

TEST_F(WBRemindersControllerTest, AFiringPlaysTheChosenSoundAlsoByAnEarlierVersionsName)
{
    // Settings are matched by name. Here "Hero" falls back to the alarm clock sound, while "None",
    // "No Beep" and "Basso" stay silent, which the table writes as an empty name.
    const struct
    {
        const char* setting;
        const char* played;
    } cases[] = {{"Phone Incoming Call", "phone-incoming-call"},
                 {"Alarm Clock Elapsed", "alarm-clock-elapsed"},
                 {"complete", "complete"},
                 {"Hero", "alarm-clock-elapsed"},
                 {"None", ""},
                 {"No Beep", ""},
                 {"Basso", ""}};
    for (const auto& c : cases) {
        defaults.setObject(QStringLiteral("systemSound"), QString::fromLatin1(c.setting));
        const QDateTime due = now.addSecs(600);
        insertReminder(due, 0);
        // Reminders from earlier rows remain in the store. They have fired already, so only the
        // new one is armed.
        relaunch();
        ASSERT_TRUE(timers.fireAt(due)) << c.setting;
        EXPECT_EQ(controller->alertSound().soundName().toStdString(), c.played) << c.setting;
        // A first character of 0 means the empty name, so this expects silence exactly for those
        // rows.
        EXPECT_EQ(controller->alertSound().isPlaying(), *c.played != 0) << c.setting;
        // Moves past this row's date, so the next reminder gets a date of its own.
        now = due.addSecs(1);
    }
}

// Wake

TEST_F(WBRemindersControllerTest, WakeReCheckFiresWhatIsBarelyLateAndDropsTheRest)
{
    // Lateness is in seconds, and a negative value means the date is still ahead. Five seconds
    // late still fires and 120 does not. A recurring reminder goes on to the next day either way,
    // but an occurrence missed by two hours gives no row.
    const struct
    {
        const char* name;
        int recurDays;
        qint64 lateSeconds;
        int rows;
        int armed;
        int armedDaysAhead; // of the armed entry, from the due date
    } cases[] = {
        {"one-shot 5 s late", 0, 5, 1, 0, 0},        {"one-shot 120 s late", 0, 120, 0, 0, 0},
        {"recurring 5 s late", 1111111, 5, 1, 1, 1}, {"recurring 2 h late", 1111111, 7200, 0, 1, 1},
        {"one-shot still ahead", 0, -30, 0, 1, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Set back for every row, since the row before may have moved the clock by two hours.
        now = QDateTime(QDate(2024, 6, 10), QTime(10, 15, 40));
        // Opens the store so that the reminder of the row before can be deleted; each row then has
        // exactly one.
        launch();
        for (WBStoreObject* object :
             context()->executeFetchRequest({QStringLiteral("Reminder"), WBPredicate(), {}, 0}))
            context()->deleteObject(object);
        const QDateTime due = now.addSecs(300);
        insertReminder(due, row.recurDays);
        relaunch();
        ASSERT_EQ(armedDates(), QList<QDateTime>{due});
        // Asleep across the due date: the timer did not run.
        now = due.addSecs(row.lateSeconds);
        // No timer is fired by hand in this test, so whatever rows appear come from this re-check.
        controller->didWakeUpFromSleep();
        EXPECT_EQ(firedRows(), row.rows);
        ASSERT_EQ(controller->scheduledReminders().size(), row.armed);
        if (row.armed) {
            // For the recurring rows this is the next day at the same time; for the one still
            // ahead it is the unchanged date.
            EXPECT_EQ(armedDates().first(), due.addDays(row.armedDaysAhead));
        }
        EXPECT_EQ(timers.running().size(), std::size_t(row.armed));
        // The re-check's own changes come back as store changes. They must neither add a row nor
        // arm or disarm anything.
        waitForReactions();
        EXPECT_EQ(controller->scheduledReminders().size(), row.armed);
        EXPECT_EQ(firedRows(), row.rows);
    }
}

// Store changes

TEST_F(WBRemindersControllerTest, AnInsertIsArmedLaterAndEmptiesTheUndoHistory)
{
    // The controller has to be awake before the insert for its reaction to come.
    controller->awakeFromNib();
    // An empty step gives the history something to lose; without it the last check would pass by
    // itself.
    context()->undoManager()->registerUndo([] {});
    ASSERT_NE(controller->addReminderWithDateFromPathWithRecurDays(now.addSecs(120), take, 0),
              nullptr);
    // Right after the call nothing is armed yet: arming hangs on the store change, which is
    // handled later.
    EXPECT_TRUE(controller->scheduledReminders().isEmpty());
    waitForReactions();
    EXPECT_EQ(armedDates(), QList<QDateTime>{now.addSecs(120)});
    EXPECT_FALSE(context()->undoManager()->canUndo());
}

TEST_F(WBRemindersControllerTest, AnEditCancelsTheOldWakeEventAndADeleteDisarms)
{
    WBReminder* reminder = insertReminder(now.addSecs(3600), 0);
    relaunch();
    // Taken anew from the controller, because the relaunch comes after the insert.
    reminder = controller->scheduledReminders().value(0).first;
    ASSERT_NE(reminder, nullptr);
    const QDateTime old = reminder->scheduledDate();
    const QDateTime edited = old.addSecs(1800);
    reminder->setScheduledDate(edited);
    waitForReactions();
    // "-s" sets a wake event and "-d" cancels it. The order matters: the launch sets the old date,
    // then the edit cancels it before setting the new one, so no stale wake-up remains.
    EXPECT_EQ(wakeEvents.calls, (QStringList{"-s " + WBRecordingWakePowerEvents::text(old),
                                             "-d " + WBRecordingWakePowerEvents::text(old),
                                             "-s " + WBRecordingWakePowerEvents::text(edited)}));
    EXPECT_EQ(armedDates(), QList<QDateTime>{edited});

    controller->removeObject(reminder);
    // removeObject() saves by itself; the disarming follows with the reactions.
    EXPECT_FALSE(context()->hasChanges());
    waitForReactions();
    EXPECT_TRUE(controller->scheduledReminders().isEmpty());
    EXPECT_EQ(wakeEvents.calls.last(), "-d " + WBRecordingWakePowerEvents::text(edited));
    // The wake-helper client cancels its events at the quit on its own: once.
    const int calls = wakeEvents.calls.size();
    controller->applicationWillTerminate();
    EXPECT_EQ(wakeEvents.calls.size(), calls);
}

// Creating

TEST_F(WBRemindersControllerTest, APastOneShotDateMakesNothingAndSaysNothing)
{
    // The limit is strict: a one-shot date equal to the present moment already counts as past.
    EXPECT_EQ(controller->addReminderWithDateFromPathWithRecurDays(now, take, 0), nullptr);
    EXPECT_EQ(controller->addReminderWithDateFromPathWithRecurDays(now.addSecs(-1), take, 0),
              nullptr);
    // A damaged weekday set that selects no weekday is one-shot too.
    EXPECT_EQ(controller->addReminderWithDateFromPathWithRecurDays(now, take, 10000000), nullptr);
    EXPECT_TRUE(alerts.empty());
    // The date is refused before any copying, so no file is left in the support folder.
    EXPECT_TRUE(filesIn(supportFolder()).isEmpty());
    // A recurring reminder with a past date is made.
    EXPECT_NE(controller->addReminderWithDateFromPathWithRecurDays(now.addDays(-3), take, 10),
              nullptr);
}

TEST_F(WBRemindersControllerTest, CopiesAreSharedOnlyForTheSameContent)
{
    WBReminder* first =
        controller->addReminderWithDateFromPathWithRecurDays(now.addSecs(60), take, 0);
    ASSERT_NE(first, nullptr);
    // The reminder plays a copy in the support folder, not the take it was made from.
    EXPECT_EQ(first->path(), QDir(supportFolder()).filePath(QStringLiteral("Recording.mov")));
    EXPECT_EQ(readAll(first->path()), readAll(take));
    // The same take again shares the copy; so does a snooze, which hands in the copy itself.
    WBReminder* again =
        controller->addReminderWithDateFromPathWithRecurDays(now.addSecs(90), take, 0);
    // The source here lies in the support folder already. Copying it again would give one more
    // file for each snooze.
    WBReminder* snooze =
        controller->addReminderWithDateFromPathWithRecurDays(now.addSecs(300), first->path(), 0);
    EXPECT_EQ(again->path(), first->path());
    EXPECT_EQ(snooze->path(), first->path());
    // Another folder's "Recording.mov" with other audio gets a free name of its own.
    QDir().mkpath(home.file(QStringLiteral("other")));
    const QString other = home.file(QStringLiteral("other/Recording.mov"));
    // The name is the same but the audio differs, so a comparison by name alone would wrongly
    // share the first copy.
    writeTake(other, 880.0);
    WBReminder* second =
        controller->addReminderWithDateFromPathWithRecurDays(now.addSecs(120), other, 0);
    ASSERT_NE(second, nullptr);
    // The number goes before the extension, and the first copy keeps its name.
    EXPECT_EQ(QFileInfo(second->path()).fileName(), QStringLiteral("Recording 2.mov"));
    EXPECT_EQ(readAll(second->path()), readAll(other));
    EXPECT_EQ(readAll(first->path()), readAll(take));
    // Four reminders, two files. The space sorts before the dot, which puts "Recording 2.mov"
    // first.
    EXPECT_EQ(filesIn(supportFolder()),
              (QStringList{QStringLiteral("Recording 2.mov"), QStringLiteral("Recording.mov")}));
    EXPECT_TRUE(alerts.empty());
}

TEST_F(WBRemindersControllerTest, AnEmptyMissingOrUncopyablePathIsACopyFailureShownAsItIs)
{
    QDir().mkpath(supportFolder());
    const QString folderBefore = supportFolder();
    // The "%1" in a file name has to come out of the message unchanged. Filling a template in
    // several steps could take it for a placeholder.
    const struct
    {
        const char* name;
        QString path;
        QString destination;
    } cases[] = {
        {"empty", QString(), QDir(supportFolder()).filePath(QString())},
        {"missing", home.file(QStringLiteral("tmp/gone %1.mov")),
         QDir(supportFolder()).filePath(QStringLiteral("gone %1.mov"))},
        {"a folder", home.file(QStringLiteral("tmp")), QDir(supportFolder()).filePath("tmp")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        alerts.clear();
        EXPECT_EQ(
            controller->addReminderWithDateFromPathWithRecurDays(now.addSecs(60), row.path, 0),
            nullptr);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].title, QStringLiteral("Problem Setting Reminder"));
        EXPECT_TRUE(alerts[0].critical);
        EXPECT_EQ(alerts[0].message,
                  QStringLiteral("There was a problem setting your reminder because Warblet could "
                                 "not copy the audio file to: ") +
                      row.destination +
                      QStringLiteral(".\nPlease check the permissions and try again."));
    }
    // A folder the copy cannot be written into.
    const QString source = home.file(QStringLiteral("tmp/Locked %1.mov"));
    writeTake(source, 330.0);
    // The folder can still be listed and entered, but no file can be created in it.
    ASSERT_TRUE(QFile::setPermissions(supportFolder(), QFile::ReadOwner | QFile::ExeOwner));
    alerts.clear();
    // Permissions do not stop root, so under root the copy succeeds and a reminder is made. The
    // expectations turn around with this flag.
    const bool root = ::geteuid() == 0;
    EXPECT_EQ(controller->addReminderWithDateFromPathWithRecurDays(now.addSecs(60), source, 0) ==
                  nullptr,
              !root);
    // Given back before the assertions, since a failing one leaves the test at once and would
    // leave the folder locked.
    QFile::setPermissions(supportFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!root) {
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_TRUE(alerts[0].message.contains(QStringLiteral("Locked %1.mov")));
    }
    EXPECT_TRUE(QFileInfo(folderBefore).isDir());
    // The failed attempts left no half-made reminder in the store.
    EXPECT_TRUE(
        context()->executeFetchRequest({QStringLiteral("Reminder"), WBPredicate(), {}, 0}).size() ==
        (root ? 1 : 0));
}

TEST_F(WBRemindersControllerTest, ALibraryThatFailsAfterTheCopySaysSoAndKeepsNoCopy)
{
    // An existing copy of the same sound, which other reminders may play, stays.
    ASSERT_NE(controller->addReminderWithDateFromPathWithRecurDays(now.addSecs(60), take, 0),
              nullptr);
    ASSERT_TRUE(library->save());
    // The state both failing attempts must leave: a fresh copy is taken away again, a shared one
    // stays.
    const QStringList before = filesIn(supportFolder());
    // A main store that cannot be opened: a directory where its file should be.
    const QString store = supportFolder() + QStringLiteral("/Warblet.xml");
    // The rename keeps the real store, and the directory in its place is something that cannot be
    // opened as a file.
    ASSERT_TRUE(QFile::rename(store, store + QStringLiteral(".kept")));
    ASSERT_TRUE(QDir().mkdir(store));
    launch();
    const QString other = home.file(QStringLiteral("tmp/Other.mov"));
    writeTake(other, 880.0);
    // `other` has no copy yet, so its new one must go again. `take` shares the copy made at the
    // start, which must survive the same clean-up.
    for (const QString& source : {other, take}) {
        SCOPED_TRACE(source.toStdString());
        alerts.clear();
        EXPECT_EQ(controller->addReminderWithDateFromPathWithRecurDays(now.addSecs(60), source, 0),
                  nullptr);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].title, QStringLiteral("Problem Setting Reminder"));
        EXPECT_TRUE(alerts[0].critical);
        EXPECT_EQ(alerts[0].message,
                  QStringLiteral("There was a problem setting your reminder because the reminders "
                                 "library could not be opened: the audio file was copied, but no "
                                 "reminder could be made for it in %1.\nPlease check the "
                                 "permissions and try again.")
                      .arg(supportFolder()));
        EXPECT_EQ(filesIn(supportFolder()), before);
    }
}

// Quit

TEST_F(WBRemindersControllerTest, ThePurgeKeepsACopyThatAnotherReminderStillPlays)
{
    // `a` and `b` share one copy of the take, while `c` has a copy of its own.
    WBReminder* a = controller->addReminderWithDateFromPathWithRecurDays(now.addSecs(60), take, 0);
    WBReminder* b = controller->addReminderWithDateFromPathWithRecurDays(now.addSecs(90), take, 0);
    const QString other = home.file(QStringLiteral("tmp/Other.mov"));
    writeTake(other, 660.0);
    WBReminder* c = controller->addReminderWithDateFromPathWithRecurDays(now.addSecs(90), other, 0);
    a->setDeleted(true);
    c->setDeleted(true);
    // Marking is only a wish; this call deletes the marked reminders and returns the copies that
    // no remaining one plays. The copy of `a` is missing from the list because `b` still uses it.
    EXPECT_EQ(controller->destroyDeletedReminders(), QStringList{c->path()});
    EXPECT_TRUE(a->isDeleted());
    EXPECT_FALSE(b->isDeleted());
    b->setDeleted(true);
    // With `b` gone too, the shared copy has no user left and is handed back, once.
    EXPECT_EQ(controller->destroyDeletedReminders(), QStringList{b->path()});
}

// A missing recording

TEST_F(WBRemindersControllerTest, AReminderWhoseFileWasDeletedStillRingsAndShowsItsRow)
{
    WBReminder* reminder =
        controller->addReminderWithDateFromPathWithRecurDays(now.addSecs(60), take, 0);
    // Removes the copy the reminder plays, not the original take.
    ASSERT_TRUE(QFile::remove(reminder->path()));
    relaunch();
    const QDateTime due = armedDates().value(0);
    now = due;
    ASSERT_TRUE(timers.fireAt(due));
    ASSERT_EQ(firedRows(), 1);
    const WBFiredReminderRow& row =
        controller->firedRemindersWindowController()->firedReminders().rows().front();
    // The row has no movie but keeps its date, so the reminder is still seen even though its
    // recording cannot play.
    EXPECT_EQ(row.movie, nullptr);
    EXPECT_FALSE(row.date.isEmpty());
    EXPECT_TRUE(alerts.empty());
    EXPECT_FALSE(sound.isPlaying());
}

// A damaged store

TEST_F(WBRemindersControllerTest, ARowWithoutDateOrFileIsNotArmedAndTheOthersGoOn)
{
    const QString xml = QDir(supportFolder()).filePath(QStringLiteral("Warblet.xml"));
    insertReminder(now.addSecs(600), 0);
    // Damaged in three ways: a weekday set that selects no day, no date and no path.
    WBReminder* damaged = insertReminder(now.addSecs(900), 10000000);
    damaged->setScheduledDate(QDateTime());
    damaged->setPath(QString());
    relaunch();
    EXPECT_EQ(armedDates(), QList<QDateTime>{now.addSecs(600)});
    EXPECT_TRUE(alerts.empty());
    // The good reminder fires as ever.
    now = now.addSecs(600);
    ASSERT_TRUE(timers.fireAt(now));
    EXPECT_EQ(firedRows(), 1);
    EXPECT_TRUE(library->save());
    // The damaged reminder is skipped, not dropped: after saving both are still there.
    EXPECT_EQ(
        context()->executeFetchRequest({QStringLiteral("Reminder"), WBPredicate(), {}, 0}).size(),
        2);
    EXPECT_TRUE(QFileInfo::exists(xml));
}

TEST_F(WBRemindersControllerTest, AValueOfTheWrongFormKeepsTheStoreShutAndUntouched)
{
    insertReminder(now.addSecs(600), 10);
    // The file must hold the reminder before its text can be altered.
    ASSERT_TRUE(library->save());
    const QString xml = QDir(supportFolder()).filePath(QStringLiteral("Warblet.xml"));
    QByteArray text = readAll(xml);
    // A store written in another form stops the test here, instead of letting it go on with an
    // undamaged file.
    const int at = text.indexOf("<attribute name=\"recurDays\" type=\"int32\">");
    ASSERT_GE(at, 0) << text.constData();
    // The value runs from behind the tag's '>' to the next '<', so 10 becomes "ten" and the XML
    // around it stays well-formed.
    const int value = text.indexOf('>', at) + 1;
    text.replace(value, text.indexOf('<', value) - value, "ten");
    QFile file(xml);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    launch();
    controller->awakeFromNib();
    // The store says why it cannot be read; nothing is armed and the file stays as it was.
    ASSERT_FALSE(alerts.empty());
    EXPECT_FALSE(alerts.front().title.isEmpty());
    EXPECT_TRUE(controller->scheduledReminders().isEmpty());
    // With the store shut no reminder can be made, even for a date ahead and a take that exists.
    EXPECT_EQ(controller->addReminderWithDateFromPathWithRecurDays(now.addSecs(60), take, 0),
              nullptr);
    // Asked to save all the same, the library must not write over a file it could not read; the
    // comparison is with the altered text.
    library->save();
    EXPECT_EQ(readAll(xml), text);
}
