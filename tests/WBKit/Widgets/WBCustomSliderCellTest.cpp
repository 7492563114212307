/*
 * Checks sliders drawn from images: where the knob lies for a value, which value a point stands
 * for, how wheel and mouse change the value, and how the bar is sliced. In the fixture a knob of
 * 10 in a length of 100 leaves 90 points of travel, and a point is measured from the middle of the
 * knob. A test that replaces an image registers it first and then sets the name again, because a
 * set keeps the images it has loaded. Further tests cover a volume slider that follows its
 * window's activation, and the redraw when the application's activation changes.
 */
#include "WBCustomSliderCell.h"
#include "WBCellImageSet.h"
#include "WBImageCache.h"
#include "WBTimersDue.h"
#include "WBVolumeSliderCell.h"

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>

namespace {

QImage filled(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// A horizontal slider 100 points wide with a knob 10 points wide, range 0 to 1.
class WBCustomSliderCellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WBImageCache::setImage(QStringLiteral("knob"), filled(10, 10, Qt::white));
        knob = WBCellImageSet::imageSetWithName(QStringLiteral("knob"), &slider);
        slider.setKnobImageSet(knob);
        slider.resize(100, 20);
    }
    void TearDown() override { WBImageCache::clear(); }

    void wheel(int angleX, int angleY)
    {
        // The pixel delta is left empty, so the slider has to work from the angle delta, in which
        // 120 is one notch of a common wheel.
        QWheelEvent event(QPointF(50, 10), QPointF(50, 10), QPoint(), QPoint(angleX, angleY),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&slider, &event);
    }

    WBCustomSliderCell slider;
    std::shared_ptr<WBCellImageSet> knob;
};

} // namespace

TEST_F(WBCustomSliderCellTest, MapsValuesToKnobPlacesAndPointsToValues)
{
    // Along the slider 0.5 x (100 - 10) = 45, and across it (20 - 10) / 2 = 5.
    EXPECT_EQ(slider.knobRectForValue(0.5, true), QRectF(45, 5, 10, 10));
    EXPECT_DOUBLE_EQ(slider.valueAtPoint(QPointF(50, 10)), 0.5);
    // Half a knob is taken off the point first: (3 - 5) / 90 is below 0 and (99 - 5) / 90 is above
    // 1, so both are held to the range.
    EXPECT_DOUBLE_EQ(slider.valueAtPoint(QPointF(3, 10)), 0.0);
    EXPECT_DOUBLE_EQ(slider.valueAtPoint(QPointF(99, 10)), 1.0);
    EXPECT_EQ(slider.knobRectForValue(1.0, true).x(), 90.0);
}

TEST_F(WBCustomSliderCellTest, MarginNarrowsTheKnobTravelButNotThePointMapping)
{
    knob->setMargin(5.0f);
    EXPECT_EQ(slider.knobRectForValue(0.5, true).x(), 45.0);
    // The margin comes off at both ends, which leaves 90 - 2 x 5 = 80 points of travel, from 5 to
    // 85; the middle stays at 5 + 0.5 x 80 = 45.
    EXPECT_EQ(slider.knobRectForValue(0.0, true).x(), 5.0);
    EXPECT_EQ(slider.knobRectForValue(1.0, true).x(), 85.0);
    EXPECT_DOUBLE_EQ(slider.valueAtPoint(QPointF(5, 10)), 0.0);
}

TEST_F(WBCustomSliderCellTest, VerticalSliderRunsDownFromTheTop)
{
    slider.resize(20, 100);
    ASSERT_TRUE(slider.isVertical());
    EXPECT_EQ(slider.knobRectForValue(0.0, true), QRectF(5, 0, 10, 10));
    EXPECT_EQ(slider.knobRectForValue(0.5, true), QRectF(5, 45, 10, 10));
    EXPECT_DOUBLE_EQ(slider.valueAtPoint(QPointF(10, 50)), 0.5);
}

// With an empty range, the value's share of it would be 0 / 0, so the knob is expected at the
// start of its travel.
TEST_F(WBCustomSliderCellTest, EqualEndsOfTheRangeGiveTheMinimum)
{
    slider.setMinValue(0.3);
    slider.setMaxValue(0.3);
    EXPECT_EQ(slider.knobRectForValue(0.3, true).x(), 0.0);
    EXPECT_DOUBLE_EQ(slider.valueAtPoint(QPointF(60, 10)), 0.3);
}

TEST_F(WBCustomSliderCellTest, ScrollWheelStepsGrowWithTheDeltaAndSendTheAction)
{
    QSignalSpy action(&slider, &WBCustomSliderCell::triggered);
    slider.setDoubleValue(0.5);
    wheel(-120, 0);
    // One notch moves the knob by one of its 90 points, about 0.011 of the range. A negative
    // horizontal delta raises the value, a negative vertical one lowers it.
    EXPECT_NEAR(slider.doubleValue(), 0.5 + 1.0 / 90.0, 1e-6);
    slider.setDoubleValue(0.5);
    wheel(-360, 0);
    // Three notches give ln(3) x 7, about 7.7 points or 0.085 of the range. For one notch this
    // formula would give 0, where a whole point is expected.
    EXPECT_NEAR(slider.doubleValue(), 0.5 + std::log(3.0) * 7.0 / 90.0, 1e-6);
    slider.setDoubleValue(0.5);
    wheel(0, -120);
    EXPECT_NEAR(slider.doubleValue(), 0.5 - 1.0 / 90.0, 1e-6);
    EXPECT_EQ(action.count(), 3);
    slider.setDoubleValue(0.99);
    // Ten notches are about 16 points, or 0.18, so the value is held at 1. This event still sends
    // the action, while the zero delta after it does not.
    wheel(-1200, 0);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 1.0);
    wheel(0, 0);
    EXPECT_EQ(action.count(), 4);
}

TEST_F(WBCustomSliderCellTest, DraggingHighlightsTheKnobAndSendsTheAction)
{
    WBImageCache::setImage(QStringLiteral("knob-P"), filled(10, 10, Qt::black));
    // Setting the same name again loads the images anew; SetUp filled the set before knob-P was
    // registered.
    knob->setName(QStringLiteral("knob"));
    QSignalSpy action(&slider, &WBCustomSliderCell::triggered);
    slider.show();
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 0.5);
    EXPECT_EQ(slider.knobImage().pixelColor(0, 0), QColor(Qt::black));
    QTest::mouseMove(&slider, QPoint(95, 10));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(95, 10));
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 1.0);
    EXPECT_EQ(slider.knobImage().pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(action.count(), 2);
}

TEST_F(WBCustomSliderCellTest, DrawsTheBarInThreeSlicesCentredAcross)
{
    // Bar 11 x 6 with caps of 5: left cap red, stretch column green, right cap blue.
    QImage bar(11, 6, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < 11; ++x)
        for (int y = 0; y < 6; ++y)
            bar.setPixelColor(x, y, x < 5 ? Qt::red : x == 5 ? Qt::green : Qt::blue);
    WBImageCache::setImage(QStringLiteral("bar"), bar);
    auto barSet = WBCellImageSet::imageSetWithName(QStringLiteral("bar"), &slider);
    barSet->setCapWidth(5.0f);
    slider.setBackgroundImageSet(barSet);
    // The knob of SetUp, 10 high, would cover the bar's rows in columns 30 to 39, so one only 2
    // high takes its place.
    WBImageCache::setImage(QStringLiteral("knob"), filled(10, 2, Qt::white));
    knob->setName(QStringLiteral("knob"));
    slider.resize(40, 17);
    slider.setDoubleValue(1.0);
    const QImage picture = slider.grab().toImage();
    // y0 = ceil((17 - 6) / 2) = 6.
    for (int x = 0; x < 40; ++x) {
        const QColor expected = x < 5 ? Qt::red : x < 35 ? Qt::green : Qt::blue;
        EXPECT_EQ(picture.pixelColor(x, 6), expected) << x;
        EXPECT_EQ(picture.pixelColor(x, 11), expected) << x;
        EXPECT_NE(picture.pixelColor(x, 5), expected) << x;
        EXPECT_NE(picture.pixelColor(x, 12), expected) << x;
    }
    // The knob at value 1 covers 30 to 39, rows 8 and 9.
    EXPECT_EQ(picture.pixelColor(30, 8), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(39, 9), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(29, 8), QColor(Qt::green));
    EXPECT_EQ(picture.pixelColor(30, 10), QColor(Qt::green));
}

TEST(WBVolumeSliderCell, UsesTheDarkImagesWhileItsWindowIsActive)
{
    WBImageCache::setImage(QStringLiteral("vknob"), filled(8, 8, Qt::white));
    WBImageCache::setImage(QStringLiteral("vknob_l"), filled(8, 8, Qt::black));
    WBImageCache::setImage(QStringLiteral("vslider"), filled(11, 4, Qt::yellow));
    WBImageCache::setImage(QStringLiteral("vslider_l"), filled(11, 4, Qt::blue));
    QWidget window;
    window.resize(120, 40);
    auto* slider = new WBVolumeSliderCell(&window);
    slider->setGeometry(10, 10, 100, 16);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QImage picture = slider->grab().toImage();
    // Column 2 of row 8 lies in the knob, which covers rows 4 to 11 at the left end; column 50 is
    // clear of it, and row 7 lies in the bar's rows 6 to 9.
    EXPECT_EQ(picture.pixelColor(2, 8), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(50, 7), QColor(Qt::blue));

    // The activation goes to a second window of the same program, so what changes for the slider
    // is its window's state, not the application's.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    picture = slider->grab().toImage();
    EXPECT_EQ(picture.pixelColor(2, 8), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(50, 7), QColor(Qt::yellow));
    WBImageCache::clear();
}

TEST(WBVolumeSliderCell, SettlesOnePointLowerAndSixteenHigh)
{
    QWidget parent;
    auto* slider = new WBVolumeSliderCell(&parent);
    slider->setGeometry(10, 20, 80, 20);
    slider->awakeFromNib();
    // The bottom edge goes from 20 + 20 = 40 to 25 + 16 = 41, one point down, while x and the
    // width stay.
    EXPECT_EQ(slider->geometry(), QRect(10, 25, 80, 16));
}

namespace {

// Counts paint events as they arrive, which shows a redraw that took place and not just one that
// was asked for.
class CountingSlider : public WBCustomSliderCell
{
public:
    using WBCustomSliderCell::WBCustomSliderCell;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        WBCustomSliderCell::paintEvent(event);
    }
};

} // namespace

TEST(WBCellImageSetActivation, ChangesRedrawEveryVisibleWindow)
{
    QWidget window;
    auto* slider = new CountingSlider(&window);
    slider->setGeometry(0, 0, 100, 16);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The first drawing is done.
    ASSERT_TRUE(WBWaitForTimersDue(20));
    // A paint left from showing the window would otherwise pass for the redraw. The redraw itself
    // may come later through the event loop, hence the waits.
    slider->paints = 0;
    WBCellImageSet::p_didResignActive();
    EXPECT_FALSE(WBCellImageSet::isApplicationActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return slider->paints > 0; }, 5000));
    slider->paints = 0;
    WBCellImageSet::p_didBecomeActive();
    EXPECT_TRUE(WBCellImageSet::isApplicationActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return slider->paints > 0; }, 5000));
}
