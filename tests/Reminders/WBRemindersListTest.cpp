// The reminders list: order, rows, editing through the sheet, removing, preview and placement.

#include "WBContrast.h"
#include "WBFiredRemindersModel.h"
#include "WBFiredRemindersWindow.h"
#include "WBFiredRemindersWindowController.h"
#include "WBReminderSheetController.h"
#include "WBReminderSortDescriptor.h"
#include "WBReminderTextField.h"
#include "WBRemindersArrayController.h"
#include "WBRemindersFixture.h"
#include "WBRemindersTableView.h"
#include "WBRemindersWindow.h"
#include "WBTimersDue.h"
#include "WBWindowFrameAutosave.h"

#include <QAction>
#include <QImage>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Wakes the controller after the base setup, so each test can put a window straight on top of it.
// Windows are local to the tests and so are gone before TearDown drops the controller and library.
class WBRemindersListTest : public WBRemindersFixture
{
protected:
    void SetUp() override
    {
        WBRemindersFixture::SetUp();
        controller->awakeFromNib();
    }
    QStringList scheduled(const WBRemindersArrayController& list)
    {
        QStringList dates;
        // Keeps the list's own order and formats the next occurrence, not the stored date, so a
        // repeating reminder from 2023 shows up under its coming date.
        for (WBReminder* reminder : list.arrangedObjects())
            dates << reminder->nextScheduledDate(now).toString(QStringLiteral("MM-dd HH:mm"));
        return dates;
    }
    // What the window started, on its timers and posted events, has run.
    static void pass() { EXPECT_TRUE(WBWaitForTimersDue(20)); }
};

// The share of the view's pixels that are not its plain background.
double inkIn(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    // Takes the pixel near the top left corner as background, so the result means something only
    // while nothing is drawn there.
    const QRgb background = image.pixel(2, 2);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixel(x, y) != background;
    return double(ink) / (image.width() * image.height());
}

} // namespace

// Covers one reminder of each kind: repeating, upcoming, missed, fired and deleted. The missed and
// fired ones are both past one-shots; the fired date is what separates them.
TEST_F(WBRemindersListTest, SortedByNextOccurrenceFurthestFirstWithTheRightLines)
{
    // The digits of recurDays stand for weekdays, and 10 reads as Monday. The clock is at Monday
    // 10:15:40, so today's 09:00 has passed and the next occurrence is 06-17 09:00.
    WBReminder* weekly = insertReminder(QDateTime(QDate(2023, 1, 1), QTime(9, 0)), 10);
    WBReminder* soon = insertReminder(now.addSecs(600), 0);
    WBReminder* missed = insertReminder(now.addSecs(-600), 0);
    WBReminder* fired = insertReminder(now.addSecs(-1200), 0, now.addSecs(-1200));
    insertReminder(now.addSecs(900), 0)->setDeleted(true);
    WBRemindersWindow window(*controller);
    pass();
    const WBRemindersArrayController& list = *window.arrayController();
    // Offsets of 600, -600 and -1200 seconds from 10:15:40 give 10:25, 10:05 and 09:55. The
    // deleted reminder, due at 10:30, must not appear.
    EXPECT_EQ(scheduled(list),
              (QStringList{"06-17 09:00", "06-10 10:25", "06-10 10:05", "06-10 09:55"}));
    WBReminderTextField* cell = window.cell();
    bool red = false;
    EXPECT_EQ(cell->recurDaysLine(weekly, &red), QStringLiteral("Every Mon"));
    EXPECT_FALSE(red);
    EXPECT_TRUE(cell->recurDaysLine(soon, &red).isEmpty());
    EXPECT_EQ(cell->recurDaysLine(missed, &red), QStringLiteral("Missed!"));
    EXPECT_TRUE(red);
    EXPECT_TRUE(cell->recurDaysLine(fired, &red).isEmpty());
    // Row 1 is the upcoming reminder, because the weekly one sorts above it.
    EXPECT_EQ(list.data(list.index(1), Qt::DisplayRole).toString(), soon->dateString(now));
}

// Measures contrast on the rendered picture for both rows, each selected in turn, first with the
// window active and then with another window in front.
TEST_F(WBRemindersListTest, ASelectedRowsTextReadsWhetherTheListIsActiveOrNot)
{
    insertReminder(now.addSecs(-600), 0);                          // "Missed!", in red
    insertReminder(QDateTime(QDate(2023, 1, 1), QTime(9, 0)), 10); // "Every Mon"
    WBRemindersWindow window(*controller);
    QWidget other;
    window.resize(360, 320);
    window.show();
    QTableView* table = window.tableView();
    const QPalette platform = table->palette();
    // The platform's own highlight pair sets the bar when it is better than 4.5: a platform ratio
    // of 3 still requires 4.5, while a ratio of 8 requires 8.
    const double floor = std::max(4.5, WBContrast(platform.color(QPalette::HighlightedText).rgb(),
                                                  platform.color(QPalette::Highlight).rgb()));
    for (int row = 0; row < 2; ++row) {
        table->selectRow(row);
        for (const bool active : {true, false}) {
            // Activating the other window makes the list inactive while it stays shown and keeps
            // its selection.
            QWidget* front = active ? static_cast<QWidget*>(&window) : &other;
            front->show();
            front->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(front));
            // An active window alone is not enough; the table itself must hold the focus to be
            // drawn as the focused list.
            if (active)
                table->setFocus(Qt::OtherFocusReason);
            pass();
            const WBReminderTextField::Rects rects =
                window.cell()->recalculateRects(table->visualRect(table->model()->index(row, 0)));
            const QImage picture = table->viewport()->grab().toImage();
            EXPECT_GE(WBTextContrast(picture, rects.schedule), floor) << row << active;
            EXPECT_GE(WBTextContrast(picture, rects.recurDays), floor) << row << active;
        }
    }
}

// Hands the sort one fixed time, then checks each neighbouring pair against that same time, in
// ascending order here.
TEST_F(WBRemindersListTest, TheSortReadsTheClockOncePerSort)
{
    QList<WBReminder*> reminders;
    // Scatters the dates from 300 seconds before the clock to under 300 after it: i = 1 gives -263
    // and i = 17 gives -271. Every third reminder repeats, so past stored dates mix with later
    // next occurrences and the input order is no help.
    for (int i = 0; i < 50; ++i)
        reminders << insertReminder(now.addSecs(i * 37 % 600 - 300), i % 3 ? 0 : 1111111);
    WBReminderSortDescriptor::sort(reminders, now, true);
    for (int i = 1; i < reminders.size(); ++i)
        EXPECT_LE(reminders[i - 1]->nextScheduledDate(now), reminders[i]->nextScheduledDate(now));
}

// Compares the drawn pixels of the empty list with those of a list holding one row, since the
// message is painted and has no widget to ask.
TEST_F(WBRemindersListTest, NoRemindersShowsOverAnEmptyListOnly)
{
    WBRemindersWindow window(*controller);
    window.resize(340, 300);
    window.show();
    pass();
    const double empty = inkIn(window.tableView()->viewport());
    // The threshold is a share of the area: in a viewport of 90,000 pixels, more than 180 must
    // differ from the background.
    EXPECT_GT(empty, 0.002);
    insertReminder(now.addSecs(600), 0);
    pass();
    EXPECT_EQ(window.arrayController()->rowCount(), 1);
    // One row's text and button, no big letters in the middle.
    const QImage image = window.tableView()->viewport()->grab().toImage();
    // Sampled near the bottom edge this time, because the top left corner now belongs to the row.
    const QRgb background = image.pixel(2, image.height() - 3);
    int inkBelowRow = 0;
    // This band lies below the single row and across the middle of the list, where the message
    // would be.
    for (int y = 120; y < 180; ++y)
        for (int x = 0; x < image.width(); ++x)
            inkBelowRow += image.pixel(x, y) != background;
    EXPECT_EQ(inkBelowRow, 0);
}

// Follows one edit from mouse to timer: the button acts on release, Cancel leaves the reminder
// alone, and OK stores the values and leads to a new armed date.
TEST_F(WBRemindersListTest, EditOpensTheSheetOnReleaseOverTheButtonAndOKReArms)
{
    WBReminder* reminder = insertReminder(QDateTime(QDate(2024, 6, 1), QTime(8, 0)), 1000001);
    // Saved first, so that the later hasChanges() checks speak only about what the sheet did.
    ASSERT_TRUE(library->save());
    WBRemindersWindow window(*controller);
    window.resize(340, 300);
    window.show();
    pass();
    waitForReactions();
    QWidget* viewport = window.tableView()->viewport();
    const QRect row = window.tableView()->visualRect(window.arrayController()->index(0));
    const QRect button = window.cell()->recalculateRects(row).editButton;
    // Released outside the button: nothing.
    QTest::mousePress(viewport, Qt::LeftButton, {}, button.center());
    // The point is 40 pixels under the row, clear of the button that was pressed.
    QTest::mouseMove(viewport, row.bottomLeft() + QPoint(5, 40));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, row.bottomLeft() + QPoint(5, 40));
    EXPECT_EQ(window.arrayController()->sheetController(), nullptr);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, button.center());
    WBReminderSheetController* sheet = window.arrayController()->sheetController();
    ASSERT_NE(sheet, nullptr);
    // The sheet is filled with the stored date of 1 June, not with the next occurrence that the
    // list sorts by.
    EXPECT_EQ(sheet->reminderDate(), reminder->scheduledDate());
    EXPECT_TRUE(sheet->recurring());
    EXPECT_EQ(sheet->recurDays(), 1000001);
    // Cancel changes nothing.
    sheet->theSheetCancel();
    EXPECT_EQ(reminder->recurDays(), 1000001);
    EXPECT_FALSE(context()->hasChanges());

    // OK with repeating off stores a one-shot reminder at the sheet's date.
    window.arrayController()->editReminder(reminder, &window);
    // Fetched again, because the pointer from before belongs to the cancelled sheet.
    sheet = window.arrayController()->sheetController();
    sheet->setRecurring(false);
    sheet->setReminderDate(now.addSecs(900));
    sheet->theSheetOK();
    EXPECT_EQ(reminder->recurDays(), 0);
    EXPECT_EQ(reminder->scheduledDate(), now.addSecs(900));
    EXPECT_FALSE(context()->hasChanges());
    // Arming follows the save after a delay, so the armed dates are read only after the wait. The
    // old repeating date must be gone from them.
    waitForReactions();
    EXPECT_EQ(armedDates(), QList<QDateTime>{now.addSecs(900)});
}

// Deleting marks the reminder and saves it, so the object can still be read afterwards while its
// row disappears.
TEST_F(WBRemindersListTest, DeleteNeedsASelectionAndSoftDeletes)
{
    WBReminder* reminder = insertReminder(now.addSecs(600), 0);
    ASSERT_TRUE(library->save());
    WBRemindersWindow window(*controller);
    pass();
    EXPECT_FALSE(window.deleteAction()->isEnabled());
    // Called directly to get past the disabled action: remove() itself must also do nothing
    // without a selection.
    window.arrayController()->remove();
    EXPECT_FALSE(reminder->deleted());
    window.tableView()->selectRow(0);
    EXPECT_TRUE(window.deleteAction()->isEnabled());
    window.deleteAction()->trigger();
    EXPECT_TRUE(reminder->deleted());
    EXPECT_FALSE(context()->hasChanges());
    pass();
    EXPECT_EQ(window.arrayController()->rowCount(), 0);
    EXPECT_FALSE(window.deleteAction()->isEnabled());
}

// Checks that firing by hand and firing by timer share one window, and that a hand firing does not
// use up the reminder's own schedule.
TEST_F(WBRemindersListTest, FireNowShowsTheFirstListedReminderInTheOneFiredWindow)
{
    {
        WBRemindersWindow empty(*controller);
        pass();
        EXPECT_FALSE(empty.fireNowAction()->isEnabled());
        // Bypasses the disabled action; with an empty list no fired window may be created.
        empty.arrayController()->fireSomeReminder();
        EXPECT_EQ(controller->firedRemindersWindowController(), nullptr);
    }
    WBReminder* soon = insertReminder(now.addSecs(600), 0);
    WBReminder* later = insertReminder(now.addSecs(1200), 0);
    ASSERT_TRUE(library->save());
    waitForReactions();
    WBRemindersWindow window(*controller);
    pass();
    // The list's context menu offers it.
    EXPECT_TRUE(window.tableView()->actions().contains(window.fireNowAction()));
    ASSERT_TRUE(window.fireNowAction()->isEnabled());
    window.fireNowAction()->trigger();

    WBFiredRemindersWindowController* fired = controller->firedRemindersWindowController();
    ASSERT_NE(fired, nullptr);
    ASSERT_EQ(fired->firedReminders().rows().size(), 1u);
    // The list runs furthest first, so its first reminder is the one due in 1200 seconds, not the
    // one due next.
    EXPECT_EQ(fired->firedReminders().rows()[0].reminder, later);
    EXPECT_EQ(later->firedDate(), now);
    EXPECT_EQ(fired->firedReminders().rows()[0].date, later->firedDateString());
    EXPECT_TRUE(fired->window()->isVisible());
    EXPECT_TRUE(sound.isPlaying());
    // Both stay armed for their own times.
    waitForReactions();
    EXPECT_EQ(armedDates(), (QList<QDateTime>{now.addSecs(600), now.addSecs(1200)}));

    // A real firing joins the same window, and closing it leaves no window behind.
    now = now.addSecs(600);
    // The clock is moved before the timer fires, so the controller sees the time at which this
    // reminder is due. It was armed for the old clock plus 600 seconds, which is now.
    ASSERT_TRUE(timers.fireAt(now));
    EXPECT_EQ(controller->firedRemindersWindowController(), fired);
    ASSERT_EQ(fired->firedReminders().rows().size(), 2u);
    EXPECT_EQ(fired->firedReminders().rows()[1].reminder, soon);
    // The controller gives up its window here, so the fired pointer must not be used past this
    // call.
    fired->closeWindow();
    EXPECT_EQ(controller->firedRemindersWindowController(), nullptr);
}

// Ties playback to the selected row: without a selection nothing starts, and moving to another row
// ends what was playing.
TEST_F(WBRemindersListTest, APreviewStopsWhenTheSelectionChanges)
{
    insertReminder(now.addSecs(600), 0);
    insertReminder(now.addSecs(1200), 0);
    WBRemindersWindow window(*controller);
    pass();
    // No row is selected yet, so passing a reminder directly must still leave nothing playing.
    window.arrayController()->playMovie(window.arrayController()->arrangedObjects().first());
    EXPECT_EQ(window.arrayController()->playingMovie(), nullptr);
    window.tableView()->selectRow(0);
    window.previewButton()->click();
    ASSERT_NE(window.arrayController()->playingMovie(), nullptr);
    EXPECT_TRUE(sound.isPlaying());
    window.tableView()->selectRow(1);
    EXPECT_EQ(window.arrayController()->playingMovie(), nullptr);
    // A reminder whose file is gone plays nothing.
    QFile::remove(take);
    // Row 1 is still selected and its reminder uses the same take, so the missing file is what
    // prevents playback.
    window.previewButton()->click();
    EXPECT_EQ(window.arrayController()->playingMovie(), nullptr);
}

// Needs no fixture, as placement() works on plain rectangles. The window goes 20 pixels right of
// the recorder, level with its top, or to its left when the right side lacks room.
TEST(WBRemindersWindowPlacement, BesideTheRecorderWithinTheScreen)
{
    const QRect screen(0, 0, 1280, 800);
    const QSize size(340, 300);
    // First case: 100 + 400 + 20 = 520, and 520 + 340 = 860 fits in 1280. Second: 800 + 400 + 20 +
    // 340 = 1560 does not fit, so 800 - 20 - 340 = 440. Without a recorder frame there is no
    // placement.
    const struct
    {
        std::optional<QRect> recorder;
        std::optional<QPoint> expected;
    } cases[] = {
        {QRect(100, 120, 400, 200), QPoint(520, 120)},
        {QRect(800, 120, 400, 200), QPoint(440, 120)},
        {std::nullopt, std::nullopt},
    };
    for (const auto& row : cases) {
        const std::optional<QRect> frame = WBRemindersWindow::placement(size, row.recorder, screen);
        ASSERT_EQ(frame.has_value(), row.expected.has_value());
        if (frame) {
            EXPECT_EQ(frame->topLeft(), *row.expected);
            EXPECT_EQ(frame->size(), size);
        }
    }
}

// Opens the window twice: the first time it is placed from the recorder's stored frame, the second
// time from its own.
TEST_F(WBRemindersListTest, ASavedFrameWinsOverThePlacement)
{
    // The stored recorder frame ends at 100 + 200 = 300, so the 20 pixel gap puts the first window
    // at x = 320.
    WBWindowFrameAutosave::storeFrame(defaults, QStringLiteral("recordWindow"),
                                      QRect(100, 120, 200, 100), QRect(0, 0, 800, 600));
    {
        WBRemindersWindow window(*controller);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(320, 120));
        // move() sets the top left corner of the frame, decoration included, which is why
        // frameGeometry() is compared below.
        window.move(30, 40);
        window.close();
    }
    // What is kept is the frame the window showed.
    WBRemindersWindow again(*controller);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    // The recorder's frame is still stored and would give 320, 120 again, so 30, 40 can only come
    // from the window's own saved frame.
    EXPECT_EQ(again.frameGeometry().topLeft(), QPoint(30, 40));
    EXPECT_EQ(WBWindowFrameAutosave::storedFrame(defaults, QStringLiteral("remindersWindow")),
              again.frameGeometry());
}
