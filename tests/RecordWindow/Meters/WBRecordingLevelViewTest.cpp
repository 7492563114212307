/*
 * Draws the level bar into an image and compares single pixels with what the view's own brushes
 * would paint there. The drawing tests go through show(), which feeds an average and a peak in
 * decibels and renders the view over black; atPosition() turns a place on the bar into those
 * decibels. The last test draws nothing: it posts level notifications and reads the values back
 * from the model.
 */
#include "WBRecordingLevelView.h"
#include "WBNotificationCenter.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

// The colour a fill with the brush leaves at the pixel.
QRgb fillAt(const QBrush& brush, int x, int y)
{
    // A brush without a texture paints one flat colour. A textured one repeats its tile from the
    // origin, so the coordinates wrap: with a tile 8 wide, x = 150 reads column 6.
    if (brush.texture().isNull())
        return brush.color().rgb();
    const QImage texture = brush.texture().toImage();
    return texture.pixel(x % texture.width(), y % texture.height());
}

// Decibels that put the meter at the position along a bar of length 200.
float atPosition(double position)
{
    // Inverse of amplitude = 10^(dB / 20): position 100 gives about -6.02 dB, position 200 gives 0
    // dB. The position must be above zero for the logarithm to be finite.
    return float(20.0 * std::log10(position / 200.0));
}

class LevelBar : public testing::Test
{
protected:
    void SetUp() override { view.resize(200, 16); }

    QImage show(float average, float peak)
    {
        const float values[2] = {average, peak};
        view.updateMeters(values);
        QImage image(view.size(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so the ground is set before the checks for unfilled
        // places.
        image.fill(Qt::black);
        view.render(&image);
        return image;
    }

    WBRecordingLevelView view;
};

} // namespace

TEST_F(LevelBar, IsOneChannelWithTheClipIndicator)
{
    EXPECT_EQ(view.numChannels(), 1);
    EXPECT_TRUE(view.model().hasClipIndicator());
    EXPECT_TRUE(view.isFlipped());
}

TEST_F(LevelBar, MissingLevelsGiveAnEmptyBarWithThePeakMarkAtItsStart)
{
    const QImage image = show(-FLT_MAX, -FLT_MAX);
    EXPECT_EQ(image.pixel(4, 7), fillAt(view.patternColor(), 4, 7));
    EXPECT_EQ(image.pixel(5, 10), fillAt(view.patternColor(), 5, 10));
    EXPECT_NE(image.pixel(7, 7), fillAt(view.patternColor(), 7, 7));
}

TEST_F(LevelBar, AtMostEightyPercentShowsNoRed)
{
    // W = 196, threshold 156.8; an average at 159 along the view is 155.8 along the bar.
    const QImage image = show(atPosition(159), atPosition(159));
    EXPECT_EQ(image.pixel(150, 7), fillAt(view.patternColor(), 150, 7));
    EXPECT_EQ(image.pixel(158, 7), fillAt(view.patternColor(), 158, 7)); // the peak mark
    EXPECT_NE(image.pixel(165, 7), fillAt(view.clipPatternColor(), 165, 7));
}

TEST_F(LevelBar, AboveEightyPercentTheRedPartStartsSixPointsAfterTheThreshold)
{
    // average 180 -> 176.4 along the bar: red from 162.8 over 19.6; peak 185 -> mark at 185.
    const QImage image = show(atPosition(180), atPosition(185));
    EXPECT_EQ(image.pixel(150, 7), fillAt(view.patternColor(), 150, 7));
    EXPECT_EQ(image.pixel(170, 7), fillAt(view.clipPatternColor(), 170, 7));
    // The red ends at 162.8 + 19.6 = 182.4: 181 is still red, 183 lies in the gap before the peak
    // mark.
    EXPECT_EQ(image.pixel(181, 7), fillAt(view.clipPatternColor(), 181, 7));
    EXPECT_EQ(image.pixel(185, 7), fillAt(view.clipPatternColor(), 185, 7));
    EXPECT_EQ(image.pixel(186, 10), fillAt(view.clipPatternColor(), 186, 10));
    EXPECT_NE(image.pixel(183, 7), fillAt(view.clipPatternColor(), 183, 7));
}

TEST_F(LevelBar, LevelNotificationsAskTheLevelSource)
{
    WBNotificationCenter::defaultCenter().post(QStringLiteral("WBPowerLevelDidUpdateNotification"));
    EXPECT_EQ(view.model().meterValues()[0], 0.0f); // no source yet

    int asked = 0;
    view.setLevelSource([&] {
        ++asked;
        return std::pair<float, float>(-6.0206f, 0.5f);
    });
    WBNotificationCenter::defaultCenter().post(QStringLiteral("WBPowerLevelDidUpdateNotification"));
    EXPECT_EQ(asked, 1);
    // -6.0206 dB is an amplitude of 0.5, half of the 200 wide bar. The peak above 0 dB is held at
    // 190.
    EXPECT_NEAR(view.model().meterValues()[0], 100.0f, 0.01f);
    EXPECT_EQ(view.model().meterValues()[1], 190.0f);
    EXPECT_EQ(view.model().clipValues()[0], 1);
}
