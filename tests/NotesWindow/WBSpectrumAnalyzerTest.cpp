// The spectrum analyzer: the bars' values from the band levels, the peaks that hold and fall,
// the geometry of the bars, and the analyzer following a player that plays a tone.

#include "WBFrequencyAnalyzer.h"
#include "WBMovieAdditions.h"
#include "WBMoviePlayer.h"
#include "WBMoviePlayerDelegate.h"
#include "WBNotesFixture.h"
#include "WBSpectrumAnalyzerView.h"
#include "WBSpectrumBars.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

// One tick with every band at the level.
void tick(WBSpectrumBars& bars, float level)
{
    std::fill(bars.levels().begin(), bars.levels().end(), level);
    bars.update(true);
}

TEST(WBSpectrumBars, ValuesAreTheLevelsRaisedToTheBandsExponents)
{
    WBSpectrumBars bars;
    std::fill(bars.levels().begin(), bars.levels().end(), 0.5f);
    bars.update(true);
    EXPECT_FLOAT_EQ(bars.value(0), 0.25f);
    EXPECT_FLOAT_EQ(bars.value(7), 0.25f);
    EXPECT_FLOAT_EQ(bars.value(8), float(std::pow(0.5, 1.5)));
    EXPECT_FLOAT_EQ(bars.value(9), float(std::pow(0.5, 1.2)));
    EXPECT_FLOAT_EQ(bars.value(10), 0.5f);
    EXPECT_FLOAT_EQ(bars.value(11), 0.5f);
    // Stopped: every value is 0, whatever the levels.
    bars.update(false);
    for (int i = 0; i < bars.count(); ++i)
        EXPECT_EQ(bars.value(i), 0.0f);
}

TEST(WBSpectrumBars, EachBarTakesTheLargestOfItsBands)
{
    WBSpectrumBars bars;
    bars.setReportedBands(24);
    ASSERT_EQ(bars.levels().size(), 24u);
    bars.levels()[20] = 0.3f;
    bars.levels()[21] = 0.8f;
    bars.update(true);
    EXPECT_FLOAT_EQ(bars.value(10), 0.8f);
    EXPECT_EQ(bars.value(9), 0.0f);

    // Fewer bands than bars: every bar shows the first band.
    WBSpectrumBars few;
    few.setReportedBands(5);
    few.levels() = {0.9f, 0.1f, 0.1f, 0.1f, 0.1f};
    few.update(true);
    for (int b = 0; b < 12; ++b)
        EXPECT_FLOAT_EQ(few.value(b),
                        float(std::pow(0.9, double(WBSpectrumBars::kWBPowfactor[b]))));
}

TEST(WBSpectrumBars, ARowSummingToTwentyIsCleared)
{
    WBSpectrumBars bars;
    // Bars 10 and 11 (exponent 1) at 10.0 each, every other at 0.
    bars.levels()[10] = 10.0f;
    bars.levels()[11] = 10.0f;
    bars.update(true);
    for (int i = 0; i < bars.count(); ++i) {
        EXPECT_EQ(bars.value(i), 0.0f) << i;
        EXPECT_EQ(bars.peak(i), 0.0f) << i;
    }
    EXPECT_TRUE(bars.isResting());
}

// The peak of a bar raised once to 0.8 at tick 0, then fed 0, tick by tick.
TEST(WBSpectrumBars, PeaksHoldForSixTicksThenFallEverFaster)
{
    WBSpectrumBars bars;
    bars.levels()[10] = 0.8f;
    bars.update(true);
    EXPECT_FLOAT_EQ(bars.peak(10), 0.8f);
    EXPECT_EQ(bars.age(10), 0);
    std::vector<float> peaks{0.8f};
    for (int t = 1; t <= 40; ++t) {
        tick(bars, 0.0f);
        peaks.push_back(bars.peak(10));
    }
    struct Row
    {
        int tick;
        double peak;
    };
    // The fall at tick t (t > 6) is 0.1 sin((t - 6) pi / 50); the sum of the first n falls.
    auto fallen = [](int t) {
        double sum = 0;
        for (int k = 7; k <= t; ++k)
            sum += 0.1 * std::sin((k - 6) * M_PI / 50);
        return sum;
    };
    const Row table[] = {{1, 0.8},
                         {6, 0.8},
                         {7, 0.8 - fallen(7)},
                         {8, 0.8 - fallen(8)},
                         {15, 0.8 - fallen(15)},
                         {20, 0.8 - fallen(20)}};
    for (const Row& row : table)
        EXPECT_NEAR(peaks[std::size_t(row.tick)], row.peak, 1e-5) << "tick " << row.tick;
    EXPECT_NEAR(0.8 - peaks[7], 0.1 * std::sin(M_PI / 50), 1e-6);
    // By tick 31 a step is 0.1 sin(25 pi / 50) = 0.1: the peak has long reached the floor.
    EXPECT_NEAR(0.1 * std::sin((31 - 6) * M_PI / 50), 0.1, 1e-9);
    int floor = 7;
    while (fallen(floor) < 0.8)
        ++floor;
    EXPECT_GT(peaks[std::size_t(floor - 1)], 0.0f);
    EXPECT_EQ(peaks[std::size_t(floor)], 0.0f);
    EXPECT_EQ(peaks[40], 0.0f);
    // Resting only once every peak is on the floor.
    WBSpectrumBars resting;
    resting.levels()[3] = 0.5f;
    resting.update(true);
    EXPECT_FALSE(resting.isResting());
    for (int t = 1; t <= 16; ++t) {
        resting.update(false);
        if (resting.peak(3) > 0.0f) {
            EXPECT_FALSE(resting.isResting()) << t;
        }
    }
    for (int t = 0; t < 30; ++t)
        resting.update(false);
    EXPECT_TRUE(resting.isResting());
}

TEST(WBSpectrumBars, AValueAboveOneIsItsOwnPeakThenDropsToTheNextValue)
{
    WBSpectrumBars bars;
    bars.levels()[10] = 1.2f;
    bars.update(true);
    EXPECT_FLOAT_EQ(bars.peak(10), 1.2f);
    bars.levels()[10] = 0.3f;
    bars.update(true);
    EXPECT_FLOAT_EQ(bars.peak(10), 0.3f);
    EXPECT_EQ(bars.age(10), 1);
}

TEST(WBSpectrumBars, BarsAreSlotsOfAThirteenthOfTheWidthOnePointNarrower)
{
    WBSpectrumBars bars;
    bars.levels()[0] = 0.5f;   // value 0.25
    bars.levels()[11] = 0.55f; // value 0.55
    bars.update(true);
    const WBSpectrumBars::Rects rects = bars.layout(130, 40, true);
    ASSERT_EQ(rects.inactive.size(), 12u);
    ASSERT_EQ(rects.active.size(), 24u);
    // bw = 130 / 13 = 10: bar 0 covers x 0 to 9, bar 11 x 110 to 119, x 120 to 130 stays free.
    EXPECT_EQ(rects.active[0], QRectF(0, 0, 9, 10));
    EXPECT_EQ(rects.inactive[0], QRectF(0, 10, 9, 30));
    // 40 x 0.55 = 22.
    EXPECT_EQ(rects.active[11], QRectF(110, 0, 9, 22));
    EXPECT_EQ(rects.inactive[11], QRectF(110, 22, 9, 18));
    for (const QRectF& rect : rects.inactive)
        EXPECT_LE(rect.right(), 119.0);
    // Peak markers: two points high, one below the peak's even height.
    EXPECT_EQ(rects.active[12 + 0], QRectF(0, 9, 9, 2));
    EXPECT_EQ(rects.active[12 + 11], QRectF(110, 21, 9, 2));
    EXPECT_EQ(rects.active[12 + 5], QRectF(50, 0, 9, 2));
    // Heights are rounded down to even numbers: 41 x 0.25 = 10.25 gives 10, 39 x 0.25 = 9.75
    // gives 8.
    EXPECT_EQ(bars.layout(130, 41, true).active[0].height(), 10);
    EXPECT_EQ(bars.layout(130, 39, true).active[0].height(), 8);

    // Stopped: no lit part, the whole bar unlit, the markers where the peaks are.
    const WBSpectrumBars::Rects stopped = bars.layout(130, 40, false);
    EXPECT_EQ(stopped.active[0], QRectF(0, 0, 0, 0));
    EXPECT_EQ(stopped.inactive[0], QRectF(0, 0, 9, 40));
    EXPECT_EQ(stopped.active[12 + 11], QRectF(110, 21, 9, 2));

    // A second channel is mirrored from the right edge.
    WBSpectrumBars stereo(2, 12);
    const WBSpectrumBars::Rects mirrored = stereo.layout(250, 40, true);
    EXPECT_EQ(mirrored.inactive[12].x(), 250 - 250.0 / 25);
}

// A player with one tone for the analyzer to follow.
class WBSpectrumAnalyzer : public WBNotesFixture, public WBMoviePlayerDelegate
{
protected:
    std::unique_ptr<WBMovie> movieForPlayer(WBMoviePlayer*) override
    {
        QString error;
        return WBMovie::open(system->path() + QStringLiteral("/tone.mov"), &error, &backend);
    }
    std::unique_ptr<WBMovie> nextMovieForPlayer(WBMoviePlayer*) override { return nullptr; }
    std::unique_ptr<WBMovie> prevMovieForPlayer(WBMoviePlayer*) override { return nullptr; }
};

TEST_F(WBSpectrumAnalyzer, FollowsThePlayerAndLightsTheBandOfTheTone)
{
    makeNote(system, QStringLiteral("tone.mov"), 0, 3.0, 1000);
    WBMoviePlayer player(*defaults);
    player.setDelegate(this);
    WBSpectrumAnalyzerView view;
    view.resize(130, 40);
    view.awakeFromNib(&player);
    EXPECT_FALSE(view.isRunning());

    player.play();
    ASSERT_TRUE(view.isRunning());
    ASSERT_EQ(view.movie(), player.movie());
    ASSERT_TRUE(playFor(player.movie(), 1.0));
    view.retrieveData();
    // The band that holds 1 kHz.
    WBFrequencyAnalyzer analyzer(22050, 12);
    int toneBand = -1;
    for (int b = 0; b < analyzer.bandCount(); ++b)
        if (analyzer.bandLow(b) <= 1000 && 1000 < analyzer.bandHigh(b))
            toneBand = b;
    ASSERT_GE(toneBand, 0);
    int loudest = 0;
    for (int b = 1; b < 12; ++b)
        if (view.bars().value(b) > view.bars().value(loudest))
            loudest = b;
    EXPECT_EQ(loudest, toneBand);
    // The take's tone at half of full scale, 6 dB below the top of its band, raised to its
    // band's exponent.
    EXPECT_NEAR(view.bars().value(toneBand),
                std::pow(WBFrequencyAnalyzer::levelOfPower(0.25),
                         double(WBSpectrumBars::kWBPowfactor[toneBand])),
                0.04);

    // The picture: the tone's bar is lit, the others are not.
    QImage picture(view.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    view.render(&picture);
    const int bw = 130 / 13;
    const auto litRows = [&](int bar) {
        int rows = 0;
        for (int y = 0; y < 40; ++y)
            if (qGray(picture.pixel(bar * bw + bw / 2, y)) < 140)
                ++rows;
        return rows;
    };
    // The tone fills four fifths of its bar, whose lit pattern darkens every other row.
    EXPECT_GE(litRows(toneBand), 14);
    EXPECT_LE(litRows(0), 1);

    // A click switches the bars off, the peaks still shown; another switches them on.
    QTest::mouseClick(&view, Qt::LeftButton);
    EXPECT_FALSE(view.isRunning());
    view.retrieveData();
    EXPECT_EQ(view.bars().value(toneBand), 0.0f);
    EXPECT_GT(view.bars().peak(toneBand), 0.0f);
    EXPECT_FALSE(view.isResting());
    QTest::mouseClick(&view, Qt::LeftButton);
    EXPECT_TRUE(view.isRunning());

    // Stopping ends the metering.
    player.playOrPause();
    EXPECT_FALSE(view.isRunning());
    EXPECT_EQ(view.movie(), nullptr);
}

TEST_F(WBSpectrumAnalyzer, ForgetsAMovieThePlayerLetGo)
{
    makeNote(system, QStringLiteral("tone.mov"), 0, 1.0);
    WBMoviePlayer player(*defaults);
    player.setDelegate(this);
    WBSpectrumAnalyzerView view;
    view.awakeFromNib(&player);
    player.play();
    ASSERT_NE(view.movie(), nullptr);
    // Without a stop notice: the analyzer must not read the movie that went.
    player.setMovie(nullptr);
    EXPECT_EQ(view.movie(), nullptr);
    view.retrieveData();
    view.repaint();
}

} // namespace
