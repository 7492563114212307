// What the meter views paint, read back from an offscreen rendering.

#include "MeteringView.h"
#include "HorizontalMeteringView.h"

#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QRgb white(float level)
{
    return QColor::fromRgbF(level, level, level).rgb();
}
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kDarkRed = QColor::fromRgbF(0.75f, 0.18f, 0.18f).rgb();

QImage rendered(QWidget& view)
{
    QImage image(view.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    view.render(&image);
    return image;
}

// A horizontal meter of length 100 and one 11-point track: its inside spans rows 4 to 12.
class HorizontalMeter : public testing::Test
{
protected:
    void SetUp() override
    {
        view.resize(100, 16);
        view.setHasClipIndicator(true);
        view.setNumChannels(1);
        rendered(view); // the first, full, redraw
    }

    void update(float average, float peak)
    {
        const float values[2] = {average, peak};
        view.updateMeters(values);
    }

    QRgb at(const QImage& image, int along) const { return image.pixel(along, kRow); }

    static constexpr int kRow = 8;
    HorizontalMeteringView view;
};

} // namespace

TEST_F(HorizontalMeter, FullRedrawShowsFramesBarAndNoPeakLine)
{
    update(-6.0206f, -1.0f); // average at 50, peak at 89.125
    view.setDirty(true);
    const QImage image = rendered(view);
    EXPECT_EQ(at(image, 0), white(0.37f));        // left edge of the track frame
    EXPECT_EQ(image.pixel(50, 3), white(0.37f));  // top edge
    EXPECT_EQ(image.pixel(50, 13), white(0.53f)); // bottom edge
    EXPECT_EQ(at(image, 91), white(0.53f));       // right edge: length - 1 - 8
    EXPECT_EQ(at(image, 94), white(0.37f));       // the clip indicator's frame
    EXPECT_EQ(image.pixel(96, 13), white(0.53f));
    EXPECT_EQ(at(image, 96), white(0.4f)); // unlit indicator
    EXPECT_EQ(at(image, 1), kGreen);
    EXPECT_EQ(at(image, 51), kGreen);
    EXPECT_EQ(at(image, 52), white(0.4f));
    EXPECT_EQ(at(image, 89), white(0.4f)); // no peak line
    EXPECT_EQ(image.pixel(30, 4), kGreen);
    EXPECT_EQ(image.pixel(30, 12), kGreen);
}

TEST_F(HorizontalMeter, IncrementalRedrawPaintsOnlyTheChanges)
{
    update(-6.0206f, -1.0f);
    QImage image = rendered(view);
    EXPECT_EQ(at(image, 1), kGreen);
    EXPECT_EQ(at(image, 50), kGreen);
    EXPECT_EQ(at(image, 51), white(0.4f));
    EXPECT_EQ(at(image, 89), white(0.8f)); // the peak line
    EXPECT_EQ(at(image, 0), white(0.4f));  // the old peak at 0 was erased

    update(-20.0f, -1.0f); // the average falls to 10, the peak stays
    image = rendered(view);
    EXPECT_EQ(at(image, 10), kGreen);
    EXPECT_EQ(at(image, 11), white(0.4f));
    EXPECT_EQ(at(image, 50), white(0.4f));
    EXPECT_EQ(at(image, 89), white(0.8f)); // unmoved peak: left as it was

    // A redraw that no update asked for repaints everything, without the peak line.
    image = rendered(view);
    EXPECT_EQ(at(image, 89), white(0.4f));
    EXPECT_EQ(at(image, 11), kGreen);
    EXPECT_EQ(at(image, 12), white(0.4f));
}

TEST_F(HorizontalMeter, ClipLightsRedTurnsDarkRedAndAClickClearsIt)
{
    update(-3.0f, 1.0f);
    QImage image = rendered(view);
    EXPECT_EQ(at(image, 96), kRed);
    EXPECT_EQ(at(image, 90), kRed); // peak line at the limit, red while clipping
    for (int i = 0; i < 8; ++i) {
        update(-20.0f, -20.0f);
        image = rendered(view);
        EXPECT_EQ(at(image, 96), kRed) << i;
    }
    update(-20.0f, -20.0f);
    image = rendered(view);
    EXPECT_EQ(at(image, 96), kDarkRed);
    EXPECT_EQ(view.model().clipValues()[0], 11);
    image = rendered(view); // a full redraw keeps the held state
    EXPECT_EQ(at(image, 96), kDarkRed);

    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, kRow)); // outside the indicator
    EXPECT_EQ(view.model().clipValues()[0], 11);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(96, kRow));
    EXPECT_EQ(view.model().clipValues()[0], 0);
    image = rendered(view);
    EXPECT_EQ(at(image, 96), white(0.4f));
}

TEST(MeteringView, VerticalMetersGrowUpward)
{
    MeteringView view;
    view.resize(16, 100);
    view.setNumChannels(1);
    EXPECT_EQ(view.model().firstTrackOffset(), 2.0f);
    const float values[2] = {-6.0206f, -6.0206f};
    view.updateMeters(values);
    view.setDirty(true);
    const QImage image = rendered(view);
    EXPECT_EQ(image.pixel(8, 99 - 1), kGreen);
    EXPECT_EQ(image.pixel(8, 99 - 51), kGreen);
    EXPECT_EQ(image.pixel(8, 99 - 52), white(0.4f));
    EXPECT_EQ(image.pixel(8, 99 - 97), white(0.4f)); // no clip indicator: the track runs to 98
    EXPECT_EQ(image.pixel(2, 50), white(0.37f));     // left edge
    EXPECT_EQ(image.pixel(12, 50), white(0.53f));    // right edge
    EXPECT_EQ(image.pixel(8, 0), white(0.37f));      // top edge
    EXPECT_EQ(image.pixel(8, 99), white(0.53f));     // bottom edge
}

TEST(MeteringView, ANewViewDrawsNothingUntilItHasChannels)
{
    HorizontalMeteringView view;
    view.resize(100, 16);
    const float values[2] = {0.0f, 0.0f};
    view.updateMeters(values);
    const QImage image = rendered(view);
    const QRgb background = view.palette().color(QPalette::Window).rgb();
    for (int x = 0; x < 100; x += 7)
        EXPECT_EQ(image.pixel(x, 8), background) << x;
}
