// Every text of the reminders windows reads on what it is drawn on: the widgets' colours, and the
// texts the windows paint themselves, measured on their pixels. Disabled text is exempt, as
// WCAG exempts inactive controls.

#include "ClockControl.h"
#include "WBContrast.h"
#include "WBFiredReminderTextFieldCell.h"
#include "WBFiredRemindersTableView.h"
#include "WBFiredRemindersWindow.h"
#include "WBFiredRemindersWindowController.h"
#include "WBPaletteContrast.h"
#include "WBReadableColors.h"
#include "WBReminderSheetController.h"
#include "WBReminderTextField.h"
#include "WBRemindersFixture.h"
#include "WBRemindersTableView.h"
#include "WBRemindersWindow.h"
#include "WBTimersDue.h"

#include <QFile>
#include <QImage>
#include <QTableView>
#include <QTest>

#include <functional>

namespace {

// Measures whether the texts of the reminder windows stand out from what they are drawn on. One
// parameterised test collects the widgets' colours with WBUnreadableTextColours; the others grab
// the painted pixels and measure the rectangles in which the text lies, asking for a ratio of 4.5.
// The fixture sets the palette before anything is built, fire() takes a reminder through saving,
// arming and its timer to get the fired window, and shown() must come before a grab, so that the
// layout is finished.
class WBRemindersTextContrast : public WBRemindersFixture
{
public:
    using WBRemindersFixture::controller;
    using WBRemindersFixture::insertReminder;
    using WBRemindersFixture::now;

protected:
    void SetUp() override
    {
        // The program's palette, as the application sets it.
        WBReadableColors::makeApplicationReadable();
        // Comes after the palette, so that what the fixture builds already finds the readable
        // colours.
        WBRemindersFixture::SetUp();
        controller->awakeFromNib();
    }
    // A reminder armed for a minute from now, fired; its recording gone first when asked.
public:
    // Checks with EXPECT_, as gtest's ASSERT_ macros return without a value and do not compile in
    // a function that returns a pointer. The result is null when no window controller came of the
    // firing, and callers test for that.
    WBFiredRemindersWindow* fire(bool recordingGone)
    {
        WBReminder* reminder =
            controller->addReminderWithDateFromPathWithRecurDays(now.addSecs(60), take, 0);
        EXPECT_NE(reminder, nullptr);
        if (recordingGone) {
            EXPECT_TRUE(QFile::remove(reminder->path()));
        }
        EXPECT_TRUE(library->save());
        // Arming follows the save as a reaction to it; without this wait there may be no timer yet
        // for fireAt() to find.
        waitForReactions();
        // The reminder was set for 60 s after the old `now`, so the new one is exactly its due
        // date. It serves both as the controller's time and as the date by which the timer is
        // looked up.
        now = now.addSecs(60);
        EXPECT_TRUE(timers.fireAt(now));
        WBFiredRemindersWindowController* fired = controller->firedRemindersWindowController();
        return fired ? fired->window() : nullptr;
    }

protected:
    static void shown(QWidget* window)
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // An exposed window may still have layout work waiting on timers, and a grab before that
        // would measure texts in the wrong places.
        ASSERT_TRUE(WBWaitForTimersDue(20));
    }
};

struct WindowCase
{
    // Becomes the end of the test's name, so it must be unique here and made of letters, digits or
    // underscores.
    const char* name;
    // The window, shown; owned by the test when it is put in `owned`.
    std::function<QWidget*(WBRemindersTextContrast&, std::unique_ptr<QWidget>& owned)> open;
};

// The fixture is a gtest Test already, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class WBRemindersWindowTexts : public WBRemindersTextContrast,
                               public testing::WithParamInterface<WindowCase>
{
};

} // namespace

TEST_P(WBRemindersWindowTexts, EveryTextColourReadsOnItsBackground)
{
    // Local to the test body, so a window made for the case is destroyed before the fixture's
    // controller, to which the list window was given a reference.
    std::unique_ptr<QWidget> owned;
    QWidget* window = GetParam().open(*this, owned);
    ASSERT_NE(window, nullptr);
    shown(window);
    // Compared as one joined string, so that a failure prints the offending texts and not just
    // their number.
    EXPECT_EQ(WBUnreadableTextColours(window).join("; ").toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WBRemindersWindowTexts,
    testing::Values(
        WindowCase{"List",
                   [](WBRemindersTextContrast& test, std::unique_ptr<QWidget>& owned) -> QWidget* {
                       // One reminder missed ten minutes ago and one recurring on Mondays, so that
                       // both kinds of row text are on show.
                       test.insertReminder(test.now.addSecs(-600), 0);
                       test.insertReminder(QDateTime(QDate(2023, 1, 1), QTime(9, 0)), 10);
                       owned = std::make_unique<WBRemindersWindow>(*test.controller);
                       return owned.get();
                   }},
        WindowCase{"Fired",
                   [](WBRemindersTextContrast& test, std::unique_ptr<QWidget>&) -> QWidget* {
                       // This window is reached through the controller and not made here, so
                       // `owned` stays empty.
                       return test.fire(false);
                   }},
        WindowCase{"Sheet",
                   [](WBRemindersTextContrast& test, std::unique_ptr<QWidget>& owned) -> QWidget* {
                       owned = std::make_unique<WBReminderSheetController>(
                           [&test] { return test.now; });
                       return owned.get();
                   }}),
    [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

TEST_F(WBRemindersTextContrast, AnEmptyListSaysSoReadably)
{
    WBRemindersWindow window(*controller);
    window.resize(360, 320);
    shown(&window);
    const QImage picture = window.tableView()->viewport()->grab().toImage();
    // 4.5 to 1 is the least contrast WCAG level AA allows for text of normal size.
    EXPECT_GE(WBTextContrast(picture, picture.rect()), 4.5);
}

TEST_F(WBRemindersTextContrast, AnUnchosenRowsScheduleAndDaysReadOnTheirRow)
{
    insertReminder(now.addSecs(-600), 0);                          // "Missed!", in red
    insertReminder(QDateTime(QDate(2023, 1, 1), QTime(9, 0)), 10); // "Every Mon"
    WBRemindersWindow window(*controller);
    window.resize(360, 320);
    shown(&window);
    QTableView* table = window.tableView();
    // A selected row is drawn in the highlight colours, which would hide the colours this test is
    // about.
    table->clearSelection();
    ASSERT_TRUE(WBWaitForTimersDue(20));
    const QImage picture = table->viewport()->grab().toImage();
    for (int row = 0; row < 2; ++row) {
        // The rectangles come from the cell's own layout. visualRect() gives viewport coordinates
        // and the picture is of the viewport, so they need no shifting.
        const WBReminderTextField::Rects rects =
            window.cell()->recalculateRects(table->visualRect(table->model()->index(row, 0)));
        EXPECT_GE(WBTextContrast(picture, rects.schedule), 4.5) << "row " << row;
        EXPECT_GE(WBTextContrast(picture, rects.recurDays), 4.5) << "row " << row;
    }
}

struct FiredCase
{
    const char* name;
    bool recordingGone;
};

class WBFiredRowTexts : public WBRemindersTextContrast,
                        public testing::WithParamInterface<FiredCase>
{
};

TEST_P(WBFiredRowTexts, TheTimeTheDetailAndTheSnoozeTitleRead)
{
    WBFiredRemindersWindow* window = fire(GetParam().recordingGone);
    ASSERT_NE(window, nullptr);
    shown(window);
    QTableView* table = window->tableView();
    const WBFiredReminderTextFieldCell::Rects rects =
        controller->firedRemindersWindowController()->cell()->recalculateRects(
            table->visualRect(table->model()->index(0, 0)));
    const QImage picture = table->viewport()->grab().toImage();
    // The time on the first line, the file's name (or, in red, that it cannot be played) below.
    const int line = QFontMetrics(table->font()).height();
    // Splits the schedule rectangle by the height of one text line. With a line of 15 pixels the
    // time is measured on rows 0 to 14, and the detail below from row 18, three pixels further
    // down.
    const QRect time(rects.schedule.topLeft(), QSize(rects.schedule.width(), line));
    EXPECT_GE(WBTextContrast(picture, time), 4.5);
    EXPECT_GE(WBTextContrast(picture, rects.schedule.adjusted(0, line + 3, 0, 0)), 4.5);
    // The title on the button's face, inside its rounded ends.
    EXPECT_GE(WBTextContrast(picture, rects.snooze.adjusted(6, 2, -12, -2)), 4.5);
}

INSTANTIATE_TEST_SUITE_P(Rows, WBFiredRowTexts,
                         testing::Values(FiredCase{"Playable", false},
                                         FiredCase{"RecordingGone", true}),
                         [](const testing::TestParamInfo<FiredCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(WBRemindersTextContrast, TheClocksHalfOfTheDayReadsByDayAndByNight)
{
    // The hands stand alike at ten in the morning and ten at night, so the two pictures differ by
    // the half of the day and how it is drawn.
    for (const QTime time : {QTime(10, 0), QTime(22, 0)}) {
        WBReminderSheetController sheet([this] { return now; });
        // Tomorrow, so that both times lie ahead of `now` whatever the hour at which the test
        // runs.
        sheet.setReminderDate(QDateTime(now.date().addDays(1), time));
        shown(&sheet);
        ClockControl* clock = sheet.clock();
        const QImage picture = clock->grab().toImage();
        // The "AM" or "PM" box: its lower left corner 9 left of and 45 below the middle.
        QFont small = clock->font();
        small.setPixelSize(12);
        const QFontMetrics metrics(small);
        // QRect takes the top edge, so the text height is taken off the bottom one: with a height
        // of 14 the box covers rows 31 to 44 below the middle. The width of "PM" serves for both
        // texts.
        const QRect box(clock->width() / 2 - 9, clock->height() / 2 + 45 - metrics.height(),
                        metrics.horizontalAdvance(QStringLiteral("PM")), metrics.height());
        EXPECT_GE(WBTextContrast(picture, box), 4.5) << time.toString().toStdString();
    }
}
