/*
 * Exercises ClockControl, a clock face whose time can be set by dragging the hour hand, by wheel,
 * by arrow keys, through its cell and from a context menu. The fixture holds a 160 by 160 control
 * at 14:07 on 12 June 2024 and a made-up present moment. Its helpers build Qt events and hand them
 * straight to the control, so a test can read the result from time() right after the call. Drawing
 * is checked by grabbing the widget and reading single pixels. Tests of focus and keys show and
 * activate a window first, because a widget has keyboard focus only in an active window.
 */
#include "ClockControl.h"
#include "WBImageCache.h"
#include "WBProgrammingError.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A zone with summer time: in 2024 its clocks skip 02:00 to 02:59 on 31 March and repeat that hour
// on 27 October, and the tests below use both days.
const QTimeZone kBerlin("Europe/Berlin");

// The year is fixed at 2024, so the two clock changes fall on known dates. An hour that does not
// exist, such as 02:30 on 31 March, must not be passed in as an expected time.
QDateTime berlin(int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute, second), kBerlin);
}

// googletest prints a std::string readably, which it may not do for a QDateTime, so failure
// messages go through this.
std::string text(const QDateTime& date)
{
    return date.toString(Qt::ISODate).toStdString();
}

class ClockControlTest : public testing::Test
{
protected:
    // The control gets a function, not a fixed time: it reads the member now when it is called, so
    // a test could change now after construction and the control would see it.
    ClockControlTest() : clock([this] { return now; })
    {
        // The size puts the dial's centre at (80, 80), and the fixed pixel offsets used further
        // down depend on it.
        clock.resize(160, 160);
        // Tests that set no time of their own count on this one, for example the menu's "02:07 PM"
        // and the first arrow key's 14:06.
        clock.setTime(berlin(6, 12, 14, 7));
    }

    // A point at degrees clockwise from 12 o'clock, at a fraction of the dial's radius.
    QPointF pointAt(double degrees, double fraction = 0.6) const
    {
        // Widget y grows downwards, hence the minus before the cosine: 0 degrees gives (0,
        // -length), straight up, and 90 degrees gives (length, 0), to the right. A fraction above
        // 1 lands outside the dial.
        const double radians = degrees * M_PI / 180.0;
        const double length = clock.dialRadius() * fraction;
        return clock.dialCenter() +
               QPointF(length * std::sin(radians), -length * std::cos(radians));
    }

    // Takes both the button that caused the event and the buttons held after it, since Qt reports
    // them apart: a press has the left button in both, a release only in the first, a move only in
    // the second. sendEvent delivers before it returns and needs no visible window.
    void mouse(QEvent::Type type, QPointF point, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, point, clock.mapToGlobal(point), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&clock, &event);
    }
    void press(QPointF point)
    {
        mouse(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
    }
    // Differs from hover() only in the held left button; a move has no causing button either way.
    void drag(QPointF point) { mouse(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton); }
    void release(QPointF point)
    {
        mouse(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
    }
    void hover(QPointF point) { mouse(QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton); }

    // Only the angle delta is filled in and the pixel delta stays null, as with a plain mouse
    // wheel. One ordinary notch is 120 units.
    void wheel(QPoint angleDelta, Qt::ScrollPhase phase = Qt::NoScrollPhase)
    {
        const QPointF at = clock.dialCenter();
        QWheelEvent event(at, clock.mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton,
                          Qt::NoModifier, phase, false);
        QApplication::sendEvent(&clock, &event);
    }

    // An ASSERT in a helper leaves only the helper, so after a failure here the calling test still
    // runs on and its focus checks fail too.
    void showActive()
    {
        clock.show();
        clock.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&clock));
    }

    // Must stay declared before clock: members are constructed in this order, and the function
    // given to the control reads it. Its 33 seconds let the menu test tell a kept second from a
    // zeroed one.
    QDateTime now = berlin(6, 12, 14, 9, 33);
    ClockControl clock;
};

// Luminance of the face at 9 o'clock, halfway out, where no hand is at the hours used here.
int faceLightness(ClockControl& clock)
{
    // grab() paints the widget off screen, so the window need not be shown. The point below is in
    // widget coordinates and is used as a pixel position, which agrees at a device pixel ratio of
    // 1.
    const QImage picture = clock.grab().toImage();
    const QPointF c = clock.dialCenter();
    const QPoint at(int(c.x() - clock.dialRadius() * 0.5), int(c.y()));
    return picture.pixelColor(at).lightness();
}

// Writes nothing unless WB_SCREENSHOT_DIR names a folder, so an ordinary run leaves no files
// behind. The pictures are for looking at; no test reads them.
void saveScreenshot(ClockControl& clock, const QString& name)
{
    const QString folder = qEnvironmentVariable("WB_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        clock.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

TEST_F(ClockControlTest, AnglesAreMeasuredClockwiseFromTwelve)
{
    const QPointF c = clock.dialCenter();
    EXPECT_EQ(c, QPointF(80, 80));
    EXPECT_NEAR(clock.angleFromNorth(c + QPointF(0, -50)), 0.0, 1e-9);
    EXPECT_NEAR(clock.angleFromNorth(c + QPointF(50, 0)), 90.0, 1e-9);
    EXPECT_NEAR(clock.angleFromNorth(c + QPointF(0, 50)), 180.0, 1e-9);
    EXPECT_NEAR(clock.angleFromNorth(c + QPointF(-50, 0)), 270.0, 1e-9);
    EXPECT_NEAR(clock.angleFromNorth(c + QPointF(-50, -50)), 315.0, 1e-9);
    // The centre has no direction, and -1 lies outside the 0 to 360 range of real angles, so a
    // caller can tell it apart from 12 o'clock.
    EXPECT_EQ(clock.angleFromNorth(c), -1.0);
}

// Each row is a drag: the time before it, then the hand's angle at each step and the time
// after that step.
TEST_F(ClockControlTest, DraggingTheHandSetsTheTimeInFiveMinuteSteps)
{
    // The hour hand covers 12 hours in 360 degrees, so a degree is 2 minutes and a five-minute
    // step is 2.5 degrees. Angles round down: 133 degrees is 266 minutes, 4:26, and gives 4:25;
    // 134.9 is 4:29.8 and still gives 4:25. The angles sit a little past a step, so that rounding
    // errors in sine and cosine cannot drop them into the step before.
    struct Step
    {
        double degrees;
        QDateTime time;
    };
    // The dial shows only 12 hours, so the half of the day comes from the time before the step and
    // the shorter way round. From 10:00 (300.5 degrees) to 60.5 degrees is 120 degrees forward
    // across 12, which gives 14:00 and not 02:00. Going back over 12 undoes it, the date included:
    // 00:40 on the 13th returns to 23:50 on the 12th.
    const struct
    {
        const char* name;
        QDateTime start;
        // The first step is the press and the others are moves with the button held.
        std::vector<Step> steps;
    } cases[] = {
        {"afternoon kept",
         berlin(6, 12, 14, 7),
         {{90.5, berlin(6, 12, 15, 0)},
          {120.5, berlin(6, 12, 16, 0)},
          {133, berlin(6, 12, 16, 25)},
          {134.9, berlin(6, 12, 16, 25)}}},
        {"morning to afternoon at noon",
         berlin(6, 12, 11, 50),
         {{355.5, berlin(6, 12, 11, 50)},
          {2.7, berlin(6, 12, 12, 5)},
          {45.5, berlin(6, 12, 13, 30)},
          {2.7, berlin(6, 12, 12, 5)},
          {345.2, berlin(6, 12, 11, 30)}}},
        {"night to the next morning at midnight",
         berlin(6, 12, 23, 50),
         {{355.5, berlin(6, 12, 23, 50)},
          {2.7, berlin(6, 13, 0, 5)},
          {20.2, berlin(6, 13, 0, 40)},
          {355.5, berlin(6, 12, 23, 50)}}},
        {"the example: 23:55 to 00:10 and back",
         berlin(6, 12, 23, 55),
         {{357.7, berlin(6, 12, 23, 55)},
          {5.2, berlin(6, 13, 0, 10)},
          {355.5, berlin(6, 12, 23, 50)}}},
        {"a big jump across 12 o'clock",
         berlin(6, 12, 9, 0),
         {{300.5, berlin(6, 12, 10, 0)}, {60.5, berlin(6, 12, 14, 0)}}},
        // 02:00 does not exist on that day: the hand shows 03:00.
        {"into the skipped hour",
         berlin(3, 31, 1, 55),
         {{57.7, berlin(3, 31, 1, 55)},
          {60.5, berlin(3, 31, 3, 0)},
          {90.5, berlin(3, 31, 3, 0)},
          {120.5, berlin(3, 31, 4, 0)}}},
    };
    for (const auto& c : cases) {
        clock.setTime(c.start);
        // front() on an empty vector is undefined, so an empty row has to stop the test here.
        ASSERT_FALSE(c.steps.empty());
        // The press itself already moves the hand, before any move event.
        press(pointAt(c.steps.front().degrees));
        EXPECT_EQ(clock.time(), c.steps.front().time) << c.name << " " << text(clock.time());
        for (std::size_t i = 1; i < c.steps.size(); ++i) {
            drag(pointAt(c.steps[i].degrees));
            EXPECT_EQ(clock.time(), c.steps[i].time)
                << c.name << " step " << i << " " << text(clock.time());
        }
        EXPECT_EQ(clock.time().time().second(), 0) << c.name;
        // Ends the drag, so that the next row's press starts a new one from its own start time.
        release(pointAt(c.steps.back().degrees));
    }
}

TEST_F(ClockControlTest, TheDragFollowsOutsideTheDialAndEndsAtTheRelease)
{
    // 90.5 degrees is 181 minutes, rounded down to 3:00, and the afternoon of 14:07 is kept.
    press(pointAt(90.5));
    EXPECT_EQ(clock.time(), berlin(6, 12, 15, 0));
    // Beyond the dial and the control the hand still follows.
    drag(pointAt(180.5, 1.6));
    EXPECT_EQ(clock.time(), berlin(6, 12, 18, 0));
    // Letting go outside ends the drag where the hand was.
    release(pointAt(270, 1.6));
    EXPECT_EQ(clock.time(), berlin(6, 12, 18, 0));
    // 270 degrees would be 9 o'clock. With the drag over, neither a move with the button held nor
    // one without it may change the time.
    drag(pointAt(270));
    hover(pointAt(300));
    EXPECT_EQ(clock.time(), berlin(6, 12, 18, 0));
}

TEST_F(ClockControlTest, APressOutsideTheCircleStartsNoDrag)
{
    showActive();
    QSignalSpy changes(&clock, &ClockControl::timeChanged);
    // Inside the square widget but about 109 pixels from its centre, and so off the dial. The
    // moves that follow must not turn into a drag even once they reach the dial.
    press(QPointF(3, 3));
    drag(pointAt(90));
    release(pointAt(90));
    EXPECT_EQ(changes.count(), 0);
    // Means something only because the window is active; in an inactive one hasFocus() would be
    // false whatever the press did.
    EXPECT_FALSE(clock.hasFocus());
    // The centre has no direction: the hand stays.
    press(clock.dialCenter());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(clock.hasFocus());
}

TEST_F(ClockControlTest, WheelNotchesMoveByOneFiveOrTenMinutes)
{
    // The size of the movement picks the step and its sign the direction. Up to 3 notches give 1
    // minute, 5 and 7 give 5, 10 and 12 give 10; even 15 units, an eighth of a notch, still give a
    // whole minute.
    const struct
    {
        int angleDeltaY;
        int minutes;
    } cases[] = {
        {120, 1},     // one notch
        {3 * 120, 1}, // d = 3
        {15, 1},      // a fine wheel's eighth of a notch
        {5 * 120, 5}, // d = 5
        {7 * 120, 5}, // d = 7
        {10 * 120, 10},   {-120, -1},
        {-12 * 120, -10}, {0, -1}, // no vertical movement counts as backward
    };
    for (const auto& c : cases) {
        const QDateTime before = berlin(6, 12, 14, 7);
        clock.setTime(before);
        wheel(QPoint(0, c.angleDeltaY));
        // addSecs counts real elapsed time, so the expected value holds whatever the zone does.
        EXPECT_EQ(clock.time(), before.addSecs(c.minutes * 60)) << c.angleDeltaY;
    }
    // The start and end of a touchpad gesture move nothing.
    clock.setTime(berlin(6, 12, 14, 7));
    // These have the same zero movement as the last row above, which goes back a minute; only the
    // scroll phase keeps them from moving the time.
    wheel(QPoint(0, 0), Qt::ScrollBegin);
    wheel(QPoint(0, 0), Qt::ScrollEnd);
    EXPECT_EQ(clock.time(), berlin(6, 12, 14, 7));
    // A minute past 01:59 on the spring change is 03:00.
    clock.setTime(berlin(3, 31, 1, 59, 30));
    wheel(QPoint(0, 120));
    // The 30 seconds are dropped as well: 01:59:30 becomes 03:00:00, not 03:00:30.
    EXPECT_EQ(clock.time(), berlin(3, 31, 3, 0));
}

TEST_F(ClockControlTest, ArrowKeysMoveByAMinuteOrFifteenWithShift)
{
    showActive();
    // The steps build on each other: 14:07 to 14:06, then 14:21, back to 14:06 and to 14:07.
    QTest::keyClick(&clock, Qt::Key_Left);
    EXPECT_EQ(clock.time(), berlin(6, 12, 14, 6));
    QTest::keyClick(&clock, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(clock.time(), berlin(6, 12, 14, 21));
    QTest::keyClick(&clock, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(clock.time(), berlin(6, 12, 14, 6));
    QTest::keyClick(&clock, Qt::Key_Right);
    EXPECT_EQ(clock.time(), berlin(6, 12, 14, 7));
    clock.setTime(berlin(6, 12, 23, 50));
    QTest::keyClick(&clock, Qt::Key_Right, Qt::ShiftModifier);
    // Fifteen minutes from 23:50 carry into the next date.
    EXPECT_EQ(clock.time(), berlin(6, 13, 0, 5));
}

// Uses no fixture, because the clock must sit between two other widgets for the Tab order to show
// anything. The window owns its children, so nothing is deleted by hand.
TEST(ClockControl, TabPassesItByAndADragGivesItTheFocus)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* clock = new ClockControl(&window);
    auto* last = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(clock);
    layout->addWidget(last);
    clock->setFixedSize(160, 160);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    // Tab goes from the first field to the last although the clock lies between them in creation
    // order, so only the mouse brings the focus here.
    EXPECT_TRUE(last->hasFocus());

    const QPointF at = clock->dialCenter() + QPointF(30, 0);
    QMouseEvent press(QEvent::MouseButtonPress, at, clock->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(clock, &press);
    EXPECT_TRUE(clock->hasFocus());
    // Read after the press, not before, since a press on the dial sets the time itself.
    const QDateTime before = clock->time();
    // Sent to whichever widget has the focus, not to the clock by name, so the key arrives only if
    // the press really moved the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(clock->time(), before.addSecs(60));
}

TEST_F(ClockControlTest, HoursAndHalvesOfTheDay)
{
    // Each edit goes to the cell and is read back through the control. Toggling always adds 12
    // hours, so 23:30 becomes 11:30 the next day. Hours are on the 24-hour scale and may run over:
    // -1 is 23:00 the day before, 24 is the next midnight. Turning by 45 degrees is 90 minutes,
    // 14:35 to 16:05. The plain angle is not held to five-minute steps: 64.2 degrees is 128.4
    // minutes, so 14:08.
    const struct
    {
        const char* name;
        QDateTime start;
        std::function<void(ClockCell&)> edit;
        // For the repeated hour this is given in UTC, because 02:50 names two moments that day;
        // 00:50 UTC is the first, still on summer time.
        QDateTime expected;
    } cases[] = {
        {"toggle before noon", berlin(6, 12, 11, 0), [](ClockCell& c) { c.toggleAmPm(); },
         berlin(6, 12, 23, 0)},
        {"toggle before midnight", berlin(6, 12, 23, 30), [](ClockCell& c) { c.toggleAmPm(); },
         berlin(6, 13, 11, 30)},
        {"hour 9 from 14:35", berlin(6, 12, 14, 35), [](ClockCell& c) { c.takeHourValueFrom(9); },
         berlin(6, 12, 9, 35)},
        {"minute 10 from 14:35", berlin(6, 12, 14, 35),
         [](ClockCell& c) { c.takeMinuteValueFrom(10); }, berlin(6, 12, 14, 10)},
        {"hour -1", berlin(6, 12, 14, 35), [](ClockCell& c) { c.setHourAndMinute(-1, 0); },
         berlin(6, 11, 23, 0)},
        {"hour 24", berlin(6, 12, 14, 35), [](ClockCell& c) { c.setHourAndMinute(24, 0); },
         berlin(6, 13, 0, 0)},
        {"a negative minute keeps the minute", berlin(6, 12, 14, 35),
         [](ClockCell& c) { c.setHourAndMinute(8, -5); }, berlin(6, 12, 8, 35)},
        {"edits zero the seconds", berlin(6, 12, 14, 35, 42),
         [](ClockCell& c) { c.incrementHourAndMinute(0, 0); }, berlin(6, 12, 14, 35)},
        {"an angle as hours and minutes", berlin(6, 12, 14, 35),
         [](ClockCell& c) { c.setHourHandByIncrementingAngle(45); }, berlin(6, 12, 16, 5)},
        {"a negative angle", berlin(6, 12, 14, 35),
         [](ClockCell& c) { c.setHourHandByIncrementingAngle(-45); }, berlin(6, 12, 13, 5)},
        {"the plain angle keeps the exact minute", berlin(6, 12, 14, 35),
         [](ClockCell& c) { c.setHourHandByAngleFromNorth(64.2); }, berlin(6, 12, 14, 8)},
        // The autumn change repeats 02:00 to 02:59: an hour on from 01:50 is the first 02:50.
        {"into the repeated hour", berlin(10, 27, 1, 50),
         [](ClockCell& c) { c.incrementHourAndMinute(1, 0); },
         QDateTime(QDate(2024, 10, 27), QTime(0, 50), QTimeZone::utc())},
    };
    for (const auto& c : cases) {
        clock.setTime(c.start);
        c.edit(*clock.cell());
        EXPECT_EQ(clock.time(), c.expected) << c.name << ": " << text(clock.time());
        // QDateTime's == compares moments and not zones, so a result turned into UTC would pass
        // the line above; the zone needs its own check.
        EXPECT_EQ(clock.time().timeZone(), kBerlin) << c.name;
    }
}

TEST_F(ClockControlTest, EditsKeepTheKindOfTimeTheyAreGiven)
{
    clock.setTime(QDateTime(QDate(2024, 6, 12), QTime(14, 7), Qt::LocalTime));
    clock.cell()->toggleAmPm();
    EXPECT_EQ(clock.time(), QDateTime(QDate(2024, 6, 13), QTime(2, 7), Qt::LocalTime));
    // Checked apart from the time for the same reason: equal moments may still differ in kind.
    EXPECT_EQ(clock.time().timeSpec(), Qt::LocalTime);
    clock.setTime(QDateTime(QDate(2024, 6, 12), QTime(14, 7), QTimeZone::utc()));
    // With false it steps one minute, like the arrow key without Shift.
    clock.cell()->moveRight(false);
    EXPECT_EQ(clock.time(), QDateTime(QDate(2024, 6, 12), QTime(14, 8), QTimeZone::utc()));
}

TEST_F(ClockControlTest, TheTextIsTheTwelveHourTime)
{
    // The hour always has two digits, and both hour 0 and hour 12 are written as 12; only AM or PM
    // tells them apart.
    const struct
    {
        QDateTime time;
        const char* text;
    } cases[] = {
        {berlin(6, 12, 14, 7), "02:07 PM"}, {berlin(6, 12, 11, 59), "11:59 AM"},
        {berlin(6, 12, 12, 0), "12:00 PM"}, {berlin(6, 12, 0, 0), "12:00 AM"},
        {berlin(6, 12, 0, 30), "12:30 AM"},
    };
    for (const auto& c : cases) {
        clock.setTime(c.time);
        EXPECT_EQ(clock.cell()->stringValue(), QString::fromLatin1(c.text));
    }
    clock.setTime(berlin(6, 12, 14, 7, 30));
    clock.cell()->setStringValue(QStringLiteral("09:41 AM"));
    // The text carries no date, so 12 June is kept, and the 30 seconds are zeroed.
    EXPECT_EQ(clock.time(), berlin(6, 12, 9, 41));
    // A single-digit hour is read too, although the control's own text pads it to two digits.
    clock.cell()->setObjectValue(QStringLiteral("7:05 PM"));
    EXPECT_EQ(clock.time(), berlin(6, 12, 19, 5));
    clock.cell()->setStringValue(QStringLiteral("quarter past"));
    // Text that is no time leaves the value as it was and throws nothing, unlike an object of a
    // wrong type.
    EXPECT_EQ(clock.time(), berlin(6, 12, 19, 5));
    clock.cell()->setObjectValue(berlin(7, 1, 6, 30));
    // A date-time given as the object replaces the date as well, here 1 July.
    EXPECT_EQ(clock.cell()->objectValue().toDateTime(), berlin(7, 1, 6, 30));
}

TEST_F(ClockControlTest, AnObjectValueOfAnotherKindIsAProgrammingError)
{
    try {
        clock.cell()->setObjectValue(42);
        // Reached only if the call above did not throw.
        FAIL() << "no exception";
    } catch (const WBProgrammingError& error) {
        EXPECT_TRUE(error.reason().startsWith(QStringLiteral("setObjectValue: Invalid object")))
            << error.reason().toStdString();
    }
    EXPECT_THROW(clock.cell()->setObjectValue(QVariant()), WBProgrammingError);
    // Both failed calls left the fixture's starting time alone.
    EXPECT_EQ(clock.time(), berlin(6, 12, 14, 7));
}

// Leaving equal times unannounced matters to listeners that set the time back from timeChanged:
// they cannot go round in a loop.
TEST_F(ClockControlTest, SetTimeIgnoresNoTimeAndTheSameTime)
{
    QSignalSpy changes(&clock, &ClockControl::timeChanged);
    clock.setTime(QDateTime());
    clock.setTime(berlin(6, 12, 14, 7));
    // The same instant in another zone is the same time.
    clock.setTime(QDateTime(QDate(2024, 6, 12), QTime(12, 7), QTimeZone::utc()));
    // 12:07 UTC is 14:07 in Berlin in June, so the third call counts as no change. An invalid
    // date-time is ignored too, rather than clearing the clock.
    EXPECT_EQ(changes.count(), 0);
    clock.setTime(berlin(6, 12, 14, 8));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toDateTime(), berlin(6, 12, 14, 8));
}

TEST_F(ClockControlTest, TheContextMenuShowsTheTimeAndSetsItToNow)
{
    // The caller owns the menu, and the actions belong to it, so it must outlive their use below.
    const std::unique_ptr<QMenu> menu = clock.contextMenu();
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("02:07 PM"));
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), QStringLiteral("Set Time To Now"));
    EXPECT_TRUE(items[2]->isEnabled());
    // Triggering the action runs it without opening the menu, which would otherwise wait for the
    // user.
    items[2]->trigger();
    // Now keeps its seconds; only the clock's own edits zero them.
    EXPECT_EQ(clock.time(), now);
    EXPECT_EQ(clock.time().time().second(), 33);
}

TEST_F(ClockControlTest, NightRunsFromSixInTheEveningToSixInTheMorning)
{
    // Day takes in 06:00 and leaves out 18:00; the rows stand a minute on either side of both
    // limits.
    const struct
    {
        QDateTime time;
        bool day;
    } cases[] = {
        {berlin(6, 12, 5, 59), false}, {berlin(6, 12, 6, 0), true},   {berlin(6, 12, 12, 0), true},
        {berlin(6, 12, 17, 59), true}, {berlin(6, 12, 18, 0), false}, {berlin(6, 12, 0, 0), false},
    };
    for (const auto& c : cases) {
        clock.setTime(c.time);
        EXPECT_EQ(clock.cell()->isDaytime(), c.day) << text(c.time);
        // Lightness runs from 0 to 255. The wide gap between 90 and 200 leaves room for changes in
        // the artwork while still telling the two faces apart.
        const int lightness = faceLightness(clock);
        if (c.day)
            EXPECT_GT(lightness, 200) << text(c.time);
        else
            EXPECT_LT(lightness, 90) << text(c.time);
    }
}

TEST_F(ClockControlTest, TheMarkersShowWhileThePointerIsOverTheDial)
{
    clock.setTime(berlin(6, 12, 10, 10));
    // On the 3 o'clock marker, clear of the hands at 10:10.
    const QPoint marker = (clock.dialCenter() + QPointF(56, 0)).toPoint();
    // Taken before the pointer enters the dial, as the measure for the markers showing and later
    // being hidden again.
    const int plain = clock.grab().toImage().pixelColor(marker).lightness();
    hover(pointAt(200, 0.5));
    EXPECT_TRUE(clock.mouseInsideClock());
    const int shown = clock.grab().toImage().pixelColor(marker).lightness();
    EXPECT_LT(shown, plain - 60);
    saveScreenshot(clock, QStringLiteral("clock-day-markers"));
    // In the square's corner the pointer is off the dial.
    hover(QPointF(2, 2));
    // The point is still within the widget, so being inside is judged by the circle and not by the
    // rectangle.
    EXPECT_FALSE(clock.mouseInsideClock());
    hover(pointAt(20, 0.5));
    EXPECT_TRUE(clock.mouseInsideClock());
    // Sent by hand because no real pointer is moving here. It comes while the pointer counts as
    // inside, so it alone has to hide the markers.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&clock, &leave);
    EXPECT_FALSE(clock.mouseInsideClock());
    EXPECT_EQ(clock.grab().toImage().pixelColor(marker).lightness(), plain);

    // By night the markers are light on the dark face.
    clock.setTime(berlin(6, 12, 22, 10));
    // At 22:10 the hands stand as at 10:10, so the same pixel is still clear of them.
    const int dark = clock.grab().toImage().pixelColor(marker).lightness();
    hover(pointAt(200, 0.5));
    EXPECT_GT(clock.grab().toImage().pixelColor(marker).lightness(), dark + 60);
    saveScreenshot(clock, QStringLiteral("clock-night-markers"));
}

TEST_F(ClockControlTest, BothFacesDrawTheHandsAndTheHalfOfTheDay)
{
    // The hour hand at 3 o'clock is dark by day and light by night.
    const QPoint onHourHand = (clock.dialCenter() + QPointF(30, 0)).toPoint();
    // 15:00 and 03:00 put the hands at the same angles, so the pixel lies on the hour hand both
    // times and only the half of the day differs.
    clock.setTime(berlin(6, 12, 15, 0));
    EXPECT_LT(clock.grab().toImage().pixelColor(onHourHand).lightness(), 60);
    saveScreenshot(clock, QStringLiteral("clock-day"));
    clock.setTime(berlin(6, 12, 3, 0));
    EXPECT_GT(clock.grab().toImage().pixelColor(onHourHand).lightness(), 200);
    saveScreenshot(clock, QStringLiteral("clock-night"));
}

TEST(ClockControl, ItsImagesAreThereAndSquare)
{
    QSize face;
    for (const char* name : {"clock", "clockdark", "clockmarkers", "clockmarkersdark"}) {
        const QImage image = WBImageCache::image(QString::fromLatin1(name));
        // Has to come first: a null image is 0 by 0 and would pass as square.
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.width(), image.height()) << name;
        // The first image sets the size that the others must match, so faces and markers can be
        // laid over each other without scaling them apart.
        if (face.isEmpty())
            face = image.size();
        EXPECT_EQ(image.size(), face) << name;
    }
    for (const char* name : {"clockcenter", "clockcenterdark"}) {
        const QImage image = WBImageCache::image(QString::fromLatin1(name));
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.width(), image.height()) << name;
        EXPECT_LT(image.width(), face.width() / 4) << name;
    }
}
