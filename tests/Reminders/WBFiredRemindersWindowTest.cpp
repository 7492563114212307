// The fired-reminders window: rows, their height, play and stop, dismiss, snooze and close.

#include "WBFiredRemindersWindow.h"
#include "WBFiredReminderTextFieldCell.h"
#include "WBFiredRemindersModel.h"
#include "WBFiredRemindersTableView.h"
#include "WBFiredRemindersWindowController.h"
#include "WBMovieAdditions.h"
#include "WBRemindersFixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

// Adds the steps from a new reminder to a fired one, so that a test begins with a row in the
// window.
class WBFiredRemindersWindowTest : public WBRemindersFixture
{
protected:
    void SetUp() override
    {
        WBRemindersFixture::SetUp();
        // Needs the base class's set-up done first, so keep this order.
        controller->awakeFromNib();
    }
    // A reminder armed for a minute from now, fired; its recording gone first when asked.
    WBReminder* fire(int recurDays, bool recordingGone = false)
    {
        WBReminder* reminder =
            controller->addReminderWithDateFromPathWithRecurDays(now.addSecs(60), take, recurDays);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_NE(reminder, nullptr);
        if (recordingGone) {
            // Only the reminder's own file goes, and only after the reminder was made from the
            // take; making it would otherwise be the step that fails.
            EXPECT_TRUE(QFile::remove(reminder->path()));
        }
        EXPECT_TRUE(library->save());
        // The schedule is read just below, so the reactions to the save must have run by then.
        waitForReactions();
        // The date is looked up in the schedule, not worked out as now plus 60 seconds, so the
        // timer is fired at exactly the time it was armed for.
        QDateTime due;
        for (const auto& [armed, date] : controller->scheduledReminders())
            if (armed == reminder)
                due = date;
        // The test's time moves on before the timer fires, as it would in reality, and stays
        // there: a second fire() counts its minute from this point.
        now = due;
        EXPECT_TRUE(timers.fireAt(due));
        return reminder;
    }
    WBFiredRemindersWindowController* fired() const
    {
        // Null once the last row has gone, so tests ask again after each step instead of keeping
        // the pointer.
        return controller->firedRemindersWindowController();
    }
    // In row order. Removing a row shifts the others up, so ids are read anew before each use.
    std::vector<quint64> rowIds() const
    {
        std::vector<quint64> ids;
        for (const WBFiredReminderRow& row : fired()->firedReminders().rows())
            ids.push_back(row.id);
        return ids;
    }
    // Dismissed reminders are marked as deleted but still come back from the fetch, so both kinds
    // can be counted from the same result.
    int reminderCount(bool deleted)
    {
        int count = 0;
        for (WBStoreObject* object :
             context()->executeFetchRequest({QStringLiteral("Reminder"), WBPredicate(), {}, 0}))
            count += static_cast<WBReminder*>(object)->deleted() == deleted;
        return count;
    }
};

} // namespace

TEST_F(WBFiredRemindersWindowTest, TheWindowGrowsWithItsRowsUpToFive)
{
    fire(0);
    ASSERT_NE(fired(), nullptr);
    // A row is 52 high and 13 is added once: 65 for one row.
    EXPECT_EQ(fired()->window()->height(), 52 + 13);
    const int top = fired()->window()->geometry().top();
    for (int i = 0; i < 5; ++i)
        fire(0);
    EXPECT_EQ(fired()->firedReminders().rowCount(), 6);
    // Six rows, yet the height stops at five: 5 * 52 + 13 = 273.
    EXPECT_EQ(fired()->window()->height(), 5 * 52 + 13);
    // The top edge stays put, so the window grows downwards.
    EXPECT_EQ(fired()->window()->geometry().top(), top);
    EXPECT_EQ(WBFiredRemindersWindowController::contentHeightForRows(0), 13);
}

TEST_F(WBFiredRemindersWindowTest, ASelectedRowKeepsItsColoursAsTheListShowsNoSelection)
{
    // The row says in red that its recording cannot be played.
    fire(0, true);
    ASSERT_NE(fired(), nullptr);
    auto* window = qobject_cast<WBFiredRemindersWindow*>(fired()->window());
    ASSERT_NE(window, nullptr);
    QTableView* table = window->tableView();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Selection is cleared and focus set before the first picture, so that the two pictures can
    // differ only in the selection.
    table->clearSelection();
    table->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    const QRect row = table->visualRect(table->model()->index(0, 0));
    // Grabs the whole viewport and cuts out the row, so both pictures cover the same pixels.
    const QImage unselected = table->viewport()->grab().toImage().copy(row);
    table->selectRow(0);
    QApplication::processEvents();
    const QImage selected = table->viewport()->grab().toImage().copy(row);
    EXPECT_EQ(selected, unselected) << "a selected row drawn otherwise";
}

TEST_F(WBFiredRemindersWindowTest, DismissDeletesOneShotRemindersOnlyAndTheLastRowCloses)
{
    WBReminder* once = fire(0);
    WBReminder* weekly = fire(10);
    ASSERT_EQ(rowIds().size(), 2u);
    fired()->removeFiredReminder(rowIds()[0]);
    EXPECT_TRUE(once->deleted());
    // Dismissing also saves; nothing is left pending in the context.
    EXPECT_FALSE(context()->hasChanges());
    // The first row is now the recurring reminder, since the one before it has gone.
    fired()->removeFiredReminder(rowIds()[0]);
    EXPECT_FALSE(weekly->deleted());
    // The last row gone, the window closed and the controller dropped it.
    EXPECT_EQ(fired(), nullptr);
    // The next firing opens a new window where the last one was.
    fire(0);
    ASSERT_NE(fired(), nullptr);
    EXPECT_EQ(fired()->firedReminders().rowCount(), 1);
}

TEST_F(WBFiredRemindersWindowTest, ClosingWithThreeRowsDeletesTheOneShotRemindersAmongThem)
{
    fire(0);
    WBReminder* weekly = fire(1111111);
    fire(0);
    // Firing alone marks nothing as deleted; the two counted below come from closing.
    EXPECT_EQ(reminderCount(true), 0);
    fired()->closeWindow();
    EXPECT_EQ(fired(), nullptr);
    EXPECT_EQ(reminderCount(true), 2);
    EXPECT_FALSE(weekly->deleted());
    // Closing also stores the window's frame, under this key.
    EXPECT_TRUE(defaults.hasUserValue(QStringLiteral("NSWindow Frame firedRemindersWindow")));
}

TEST_F(WBFiredRemindersWindowTest, SnoozeMakesAOneShotReminderOnTheSameCopyAtWholeMinutes)
{
    WBReminder* once = fire(0);
    const QString copy = once->path();
    const QStringList copies = QDir(supportFolder()).entryList({QStringLiteral("*.mov")});
    // The odd 40 seconds show the rounding: 10:15:40 plus 5 minutes is 10:20:40, and the new
    // reminder is set for 10:20:00.
    now = QDateTime(QDate(2024, 6, 10), QTime(10, 15, 40));
    fired()->snoozeReminderForMin(rowIds()[0], 5);
    EXPECT_EQ(fired(), nullptr);
    EXPECT_TRUE(once->deleted());
    QList<WBReminder*> live;
    for (WBStoreObject* object :
         context()->executeFetchRequest({QStringLiteral("Reminder"), WBPredicate(), {}, 0}))
        if (!static_cast<WBReminder*>(object)->deleted())
            live.append(static_cast<WBReminder*>(object));
    ASSERT_EQ(live.size(), 1);
    EXPECT_EQ(live[0]->scheduledDate(), QDateTime(QDate(2024, 6, 10), QTime(10, 20, 0)));
    EXPECT_EQ(live[0]->recurDays(), 0);
    EXPECT_EQ(live[0]->path(), copy);
    // The list of files is the same as before, so the snooze made no second copy, and deleting the
    // old reminder did not remove the file the new one uses.
    EXPECT_EQ(QDir(supportFolder()).entryList({QStringLiteral("*.mov")}), copies);
}

TEST_F(WBFiredRemindersWindowTest, ASnoozeThatCannotCopyKeepsTheRow)
{
    WBReminder* once = fire(0);
    // With the recording gone the snooze has nothing to work from. It must then alert and change
    // nothing, or the reminder would be lost.
    QFile::remove(once->path());
    fired()->snoozeReminderForMin(rowIds()[0], 10);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, QStringLiteral("Problem Setting Reminder"));
    ASSERT_NE(fired(), nullptr);
    EXPECT_EQ(fired()->firedReminders().rowCount(), 1);
    EXPECT_FALSE(once->deleted());
}

TEST_F(WBFiredRemindersWindowTest, ButtonsPlayStopDismissAndOfferTheSnoozeMenu)
{
    fire(10);
    fired()->showWindow();
    WBFiredRemindersTableView* table = fired()->window()->tableView();
    table->resize(320, 52);
    const QRect rowFrame = table->visualRect(table->model()->index(0, 0));
    // The button areas come from the cell's own layout for this row, so the clicks follow if that
    // layout changes.
    const WBFiredReminderTextFieldCell::Rects rects = fired()->cell()->recalculateRects(rowFrame);
    // A reference into the model's rows: it is good only while the row exists, so it is not used
    // after the dismissing click at the end.
    const WBFiredReminderRow& row = fired()->firedReminders().rows().front();
    ASSERT_NE(row.movie, nullptr);
    // Already playing without a click, so the first click stops it and the second starts it again.
    EXPECT_TRUE(WBMovieAdditions::isPlaying(*row.movie));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rects.play.center());
    EXPECT_FALSE(WBMovieAdditions::isPlaying(*row.movie));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rects.play.center());
    EXPECT_TRUE(WBMovieAdditions::isPlaying(*row.movie));

    // The snooze menu: six "%d min" items and "1 hour".
    QMenu* menu = fired()->cell()->snoozeMenuForRow(row.id, table);
    QStringList titles;
    QList<int> minutes;
    for (QAction* item : menu->actions()) {
        titles << item->text();
        minutes << item->data().toInt();
    }
    EXPECT_EQ(titles,
              (QStringList{"5 min", "10 min", "20 min", "30 min", "40 min", "50 min", "1 hour"}));
    EXPECT_EQ(minutes, (QList<int>{5, 10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(menu->title(), QStringLiteral("Snooze Menu"));
    delete menu;

    // Delete needs a selected row.
    EXPECT_FALSE(fired()->window()->validateDelete());
    table->selectRow(0);
    EXPECT_TRUE(fired()->window()->validateDelete());

    // Pressed on dismiss and released elsewhere does nothing; a click dismisses.
    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, rects.close.center());
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, rects.schedule.center());
    ASSERT_NE(fired(), nullptr);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rects.close.center());
    EXPECT_EQ(fired(), nullptr);
}

TEST_F(WBFiredRemindersWindowTest, ThePlayImageReturnsWhenTheRecordingEnds)
{
    // Written before fire(), so that the reminder is made from this take.
    writeTake(take, 440.0, 0.2);
    fire(0);
    const WBFiredReminderRow& row = fired()->firedReminders().rows().front();
    ASSERT_NE(row.movie, nullptr);
    QSignalSpy ended(row.movie.get(), &WBMovie::didEnd);
    // The scripted server takes the audio as fast as the test pulls it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Looked at before pulling, so no more audio is taken once the end has been signalled.
            if (!ended.isEmpty())
                return true;
            // Playback moves on only as audio is pulled, so without this the end would never come
            // and the wait would run out after 10 seconds.
            sound.pull(2205);
            return false;
        },
        10000));
    EXPECT_FALSE(WBMovieAdditions::isPlaying(*row.movie));
}
