/*
 * Drives time-slider widgets with programmed time updates and synthetic mouse events, then checks
 * the time they hold, the messages their delegate gets and the pixels they paint. A drag runs
 * press, moves, release, and the recording delegate stores what each step sends. Tracking is the
 * state that links both inputs: while it is on, time updates are refused, forced or not. The movie
 * slider seeks during the drag as well as at its end, the plain one only at the release.
 */
#include "WBTimeSliderCell.h"
#include "WBImageCache.h"
#include "WBMovieSliderCell.h"
#include "WBTimeSliderCellDelegate.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Received
{
    QString name;
    double second = 0.0;
    QPointF point;
    bool tracking = false;
};

// Records every message it receives, whether or not it says it implements it.
class RecordingDelegate : public WBTimeSliderCellDelegate
{
public:
    explicit RecordingDelegate(int implemented) : mImplemented(implemented) {}

    int implementedTimeSliderCellMessages() const override { return mImplemented; }
    void timeSliderCellStartTrackingAt(WBTimeSliderCell* cell, QPointF point) override
    {
        // The tracking flag is read during the call, because by the time a test looks at the list
        // the drag is over and the slider would answer false.
        messages.push_back({QStringLiteral("start"), 0.0, point, cell->isTracking()});
    }
    void timeSliderCellGotoSecond(WBTimeSliderCell* cell, double second) override
    {
        messages.push_back({QStringLiteral("goto"), second, {}, cell->isTracking()});
    }
    void timeSliderCellStopTrackingAt(WBTimeSliderCell* cell, QPointF point) override
    {
        messages.push_back({QStringLiteral("stop"), 0.0, point, cell->isTracking()});
    }

    QStringList names() const
    {
        QStringList list;
        for (const Received& message : messages)
            list << message.name;
        return list;
    }

    std::vector<Received> messages;

private:
    int mImplemented;
};

constexpr int allMessages = WBTimeSliderCellDelegate::StartTrackingAt |
                            WBTimeSliderCellDelegate::GotoSecond |
                            WBTimeSliderCellDelegate::StopTrackingAt;

class InvertedSlider : public WBTimeSliderCell
{
public:
    bool inverted() const override { return true; }
};

// A movie slider 104 wide: its knob travels over 100 points minus the 10-point knob, so the
// point x = 5 + 0.9 * s is second s of a 100-second take.
class WBMovieSliderCellTracking : public ::testing::Test
{
protected:
    void SetUp() override
    {
        slider.setGeometry(0, 0, 104, 16);
        slider.setTotalTime(100.0);
        slider.show();
    }
    // Height 8 is the middle of the 16-point widget. Rounding to a whole pixel moves a point by at
    // most 0.5, which is 0.5 / 0.9 = 0.56 s, hence the tolerance of 0.6 s in the tests.
    static QPoint at(double second) { return QPoint(qRound(5 + 0.9 * second), 8); }

    WBMovieSliderCell slider;
};

} // namespace

TEST(WBTimeSliderCell, ThrottlesUpdatesToAboutOnePerPointOfTravel)
{
    WBTimeSliderCell slider;
    slider.resize(100, 16);
    slider.setTotalTime(1000.0); // 10 s per point
    // The first update is let through at once. The next comes far sooner than the 1000 / 100 = 10
    // s that one point of travel takes, so it is dropped; the force flag passes this limit.
    slider.setCurrentTime(5.0);
    EXPECT_DOUBLE_EQ(slider.currentTime(), 5.0);
    slider.setCurrentTime(6.0);
    EXPECT_DOUBLE_EQ(slider.currentTime(), 5.0);
    slider.setCurrentTime(7.0, true);
    EXPECT_DOUBLE_EQ(slider.currentTime(), 7.0);
    // The forced update restarted the interval.
    slider.setCurrentTime(8.0);
    EXPECT_DOUBLE_EQ(slider.currentTime(), 7.0);
}

TEST(WBTimeSliderCell, ShortTotalLetsEveryUpdateAfterAMillisecondThrough)
{
    WBTimeSliderCell slider;
    slider.resize(100, 16);
    // A total of 0.05 s over 100 points gives 0.5 ms per point, so a pause of 3 ms is well past
    // the wait that follows the first update.
    slider.setTotalTime(0.05);
    slider.setCurrentTime(0.01);
    // More than the millisecond between updates: the span is the test.
    QTest::qWait(3);
    slider.setCurrentTime(0.02);
    EXPECT_DOUBLE_EQ(slider.currentTime(), 0.02);
}

TEST(WBTimeSliderCell, InvertedValueRunsFromTheRight)
{
    InvertedSlider slider;
    slider.resize(100, 16);
    slider.setTotalTime(60.0);
    // With 60 s in total, second 15 is held as value 60 - 15 = 45, and reading the time mirrors it
    // back to 15.
    slider.setCurrentTime(15.0, true);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 45.0);
    EXPECT_DOUBLE_EQ(slider.currentTime(), 15.0);
}

TEST_F(WBMovieSliderCellTracking, IgnoresEvenForcedUpdatesDuringADrag)
{
    QTest::mousePress(&slider, Qt::LeftButton, {}, at(20));
    ASSERT_TRUE(slider.isTracking());
    // Force overrides the throttle but not a drag: the knob stays at second 20, where the press
    // put it. The same call succeeds after the release.
    slider.setCurrentTime(70.0, true);
    EXPECT_NEAR(slider.currentTime(), 20.0, 0.6);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, at(20));
    EXPECT_FALSE(slider.isTracking());
    slider.setCurrentTime(70.0, true);
    EXPECT_DOUBLE_EQ(slider.currentTime(), 70.0);
}

TEST_F(WBMovieSliderCellTracking, ReleaseSeeksThenStopsThenAcceptsUpdates)
{
    RecordingDelegate delegate(allMessages);
    slider.setDelegate(&delegate);
    QTest::mousePress(&slider, Qt::LeftButton, {}, at(10));
    QTest::mouseMove(&slider, at(30));
    QTest::mouseMove(&slider, at(50));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, at(50));

    // One press, two moves and a release give five messages: each move seeks, and the release
    // seeks once more to second 50 before the stop, so a delegate that acts on the stop already
    // has the final position.
    EXPECT_EQ(delegate.names(),
              QStringList({QStringLiteral("start"), QStringLiteral("goto"), QStringLiteral("goto"),
                           QStringLiteral("goto"), QStringLiteral("stop")}));
    ASSERT_EQ(delegate.messages.size(), 5u);
    EXPECT_EQ(delegate.messages[0].point, QPointF(at(10)));
    EXPECT_NEAR(delegate.messages[1].second, 30.0, 0.6);
    EXPECT_NEAR(delegate.messages[2].second, 50.0, 0.6);
    EXPECT_NEAR(delegate.messages[3].second, 50.0, 0.6);
    EXPECT_EQ(delegate.messages[4].point, QPointF(at(50)));
    // Updates stay blocked until the delegate heard the end of the drag.
    for (const Received& message : delegate.messages)
        EXPECT_TRUE(message.tracking) << message.name.toStdString();
    EXPECT_FALSE(slider.isTracking());
}

TEST_F(WBMovieSliderCellTracking, SendsOnlyImplementedMessagesExceptTheDragSteps)
{
    // Only the stop bit is set. The start and the seek at the release are held back, yet the move
    // to second 40 still sends its seek.
    RecordingDelegate delegate(WBTimeSliderCellDelegate::StopTrackingAt);
    slider.setDelegate(&delegate);
    QTest::mousePress(&slider, Qt::LeftButton, {}, at(10));
    QTest::mouseMove(&slider, at(40));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, at(40));
    EXPECT_EQ(delegate.names(), QStringList({QStringLiteral("goto"), QStringLiteral("stop")}));
}

TEST(WBTimeSliderCell, PlainSliderSeeksOnlyAtTheRelease)
{
    WBTimeSliderCell slider;
    slider.setGeometry(0, 0, 200, 20);
    slider.setTotalTime(100.0);
    slider.show();
    RecordingDelegate delegate(WBTimeSliderCellDelegate::GotoSecond);
    slider.setDelegate(&delegate);
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseMove(&slider, QPoint(100, 10));
    QTest::mouseMove(&slider, QPoint(180, 10));
    EXPECT_TRUE(delegate.messages.empty());
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(180, 10));
    ASSERT_EQ(delegate.names(), QStringList({QStringLiteral("goto")}));
    EXPECT_DOUBLE_EQ(delegate.messages[0].second, slider.currentTime());
    EXPECT_GT(slider.currentTime(), 80.0);
}

TEST_F(WBMovieSliderCellTracking, WithoutDelegateADragStillMovesTheKnob)
{
    QTest::mousePress(&slider, Qt::LeftButton, {}, at(10));
    QTest::mouseMove(&slider, at(90));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, at(90));
    EXPECT_NEAR(slider.currentTime(), 90.0, 0.6);
}

TEST_F(WBMovieSliderCellTracking, BrokenOffDragSeeksNothingButAcceptsUpdatesAgain)
{
    RecordingDelegate delegate(allMessages);
    slider.setDelegate(&delegate);
    QTest::mousePress(&slider, Qt::LeftButton, {}, at(10));
    // Hiding the slider in mid-drag ends the tracking without a release, so neither a seek nor a
    // stop follows the start. If the flag stayed on, later updates would go on being refused.
    slider.hide();
    EXPECT_FALSE(slider.isTracking());
    EXPECT_EQ(delegate.names(), QStringList({QStringLiteral("start")}));
    slider.setCurrentTime(80.0, true);
    EXPECT_DOUBLE_EQ(slider.currentTime(), 80.0);
}

TEST_F(WBMovieSliderCellTracking, MapsTheEndsOfTheTrackToTheEndsOfTheTake)
{
    // Point 2 lies left of second 0 at point 5 and would map to (2 - 5) / 0.9 = -3.3 s, so it is
    // held at 0. Point 95 is 5 + 90, exactly second 100.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(2, 8));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(2, 8));
    EXPECT_DOUBLE_EQ(slider.currentTime(), 0.0);
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(95, 8));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(95, 8));
    EXPECT_DOUBLE_EQ(slider.currentTime(), 100.0);
}

TEST(WBMovieSliderCell, DrawsTheBarInThreeSlicesAndTheKnobOnIt)
{
    // Bar: left cap red, the unused column yellow, stretch column green, right cap blue.
    QImage bar(14, 10, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < 14; ++x) {
        // The caps take columns 0-5 and 8-13. Column 7 alone is stretched over the middle, so a
        // slip by one column would show as yellow.
        const QColor colour = x < 6 ? Qt::red : x == 6 ? Qt::yellow : x == 7 ? Qt::green : Qt::blue;
        for (int y = 0; y < 10; ++y)
            bar.setPixelColor(x, y, colour);
    }
    QImage knob(6, 6, QImage::Format_ARGB32_Premultiplied);
    knob.fill(Qt::white);
    WBImageCache::setImage(QStringLiteral("movieSlider"), bar);
    WBImageCache::setImage(QStringLiteral("movieSliderKnob"), knob);

    WBMovieSliderCell slider;
    slider.setGeometry(0, 0, 50, 16);
    slider.setTotalTime(10.0);
    slider.setCurrentTime(10.0, true);
    const QImage picture = slider.grab().toImage();
    WBImageCache::clear();

    // W = 46: left cap at 1-5 (its last column is covered), middle 6-39, right cap 40-45.
    const auto at = [&](int x, int y) { return picture.pixelColor(x, y); };
    EXPECT_NE(at(0, 4), QColor(Qt::red));
    // Row 4 is inside the bar, whose 10 rows are centred from (16 - 10) / 2 = 3 to 12, but above
    // the knob's first row 5, so the blue cap can be read even where the knob sits.
    for (int x = 1; x <= 5; ++x)
        EXPECT_EQ(at(x, 4), QColor(Qt::red)) << x;
    for (int x = 6; x <= 39; ++x)
        EXPECT_EQ(at(x, 4), QColor(Qt::green)) << x;
    for (int x = 40; x <= 45; ++x)
        EXPECT_EQ(at(x, 4), QColor(Qt::blue)) << x;
    EXPECT_NE(at(46, 4), QColor(Qt::blue));
    EXPECT_EQ(at(20, 3), QColor(Qt::green));
    EXPECT_EQ(at(20, 12), QColor(Qt::green));
    EXPECT_NE(at(20, 13), QColor(Qt::green));
    EXPECT_NE(at(20, 2), QColor(Qt::green));
    // At the end of the take the knob rectangle starts at 36, the knob at 38, 5.
    EXPECT_EQ(at(38, 5), QColor(Qt::white));
    // The 6-point image is centred in the 10-point knob rectangle, so it covers 38-43 across and
    // 5-10 down. This is its last corner; the next checks lie one pixel outside it.
    EXPECT_EQ(at(43, 10), QColor(Qt::white));
    EXPECT_NE(at(37, 7), QColor(Qt::white));
    EXPECT_NE(at(44, 7), QColor(Qt::white));
    EXPECT_NE(at(40, 4), QColor(Qt::white));
}
