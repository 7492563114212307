// Playback through the test environment's PulseAudio server to its null sink.

#include "WBMovie.h"
#include "WBMovieAdditions.h"
#include "WBMovieWriter.h"
#include "WBPulseBackend.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// A take of a 1 kHz tone, 4 s long.
class WBMoviePlayback : public testing::Test
{
protected:
    // Writes the tone with the movie writer, finishes the file, then opens it on the shared
    // PulseAudio backend. A failed ASSERT here keeps the test body from running, so the tests can
    // use movie without checking it for null.
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("PULSE_SERVER")) << "run inside scripts/test-env";
        mPath = mDir.filePath("tone.mov");
        QString error;
        auto writer = WBMovieWriter::create(mPath, &error);
        ASSERT_NE(writer, nullptr);
        // 88200 samples at 22050 per second give the 4 s that the tests below count on.
        std::vector<float> samples(4 * 22050);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * float(std::sin(2 * M_PI * 1000 * double(i) / 22050));
        ASSERT_EQ(writer->write(samples.data(), samples.size()), 0);
        ASSERT_EQ(writer->finish(), 0);
        movie = WBMovie::open(mPath, &error, WBPulseBackend::shared());
        ASSERT_NE(movie, nullptr) << error.toStdString();
    }

    // Plays at the rate from the time for about a second; the time advanced per second.
    double advancePerSecond(float rate, double from)
    {
        WBMovieAdditions::gotoSecond(*movie, from);
        movie->setRate(rate);
        // Leaves the start of playback out of the measurement.
        QTest::qWait(300);
        const double start = WBMovieAdditions::currentTimeInSeconds(*movie);
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(700);
        const double end = WBMovieAdditions::currentTimeInSeconds(*movie);
        // The wait can last longer than asked, so the advance is divided by the measured time: 1.4
        // s of movie in 0.7 s gives 2.0. Backwards play gives a negative result.
        const double elapsed = double(clock.nsecsElapsed()) / 1e9;
        movie->stop();
        return (end - start) / elapsed;
    }

    // Declared before the movie, so it is destroyed after it and the file outlives its reader.
    QTemporaryDir mDir;
    QString mPath;
    std::unique_ptr<WBMovie> movie;
};

} // namespace

TEST_F(WBMoviePlayback, CurrentTimeAdvancesAtTheRate)
{
    EXPECT_NEAR(WBMovieAdditions::durationInSeconds(*movie), 4.0, 0.05);
    EXPECT_NEAR(advancePerSecond(1.0f, 0.0), 1.0, 0.15);
    EXPECT_NEAR(advancePerSecond(2.0f, 0.0), 2.0, 0.3);
    // About 1 s at triple speed uses 3 of the 3.9 s, so the start is not reached during the
    // measurement.
    EXPECT_NEAR(advancePerSecond(-3.0f, 3.9), -3.0, 0.45);
    EXPECT_TRUE(WBMovieAdditions::isPaused(*movie));
}

TEST_F(WBMoviePlayback, PlayingToTheEndStopsAndGivesTheEndNotice)
{
    // The spy is connected before playback starts, so the notice cannot be missed. From 3.6 s
    // about 0.4 s remain, well inside the 2 s wait.
    QSignalSpy ended(movie.get(), &WBMovie::didEnd);
    WBMovieAdditions::gotoSecond(*movie, 3.6);
    movie->play();
    EXPECT_TRUE(WBMovieAdditions::isPlaying(*movie));
    ASSERT_TRUE(ended.wait(2000));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(WBMovieAdditions::isDone(*movie));
    EXPECT_TRUE(WBMovieAdditions::isPaused(*movie));
    EXPECT_NEAR(WBMovieAdditions::currentTimeInSeconds(*movie), 4.0, 0.05);
}

TEST_F(WBMoviePlayback, ScanningBackwardsIntoTheStartStopsExactlyAtZero)
{
    QSignalSpy ended(movie.get(), &WBMovie::didEnd);
    WBMovieAdditions::gotoSecond(*movie, 0.9);
    movie->setRate(-3.0f);
    ASSERT_TRUE(ended.wait(2000));
    // Compared exactly: a step that overshoots the start must leave the time at 0, not slightly
    // below it.
    EXPECT_EQ(WBMovieAdditions::currentTimeInSeconds(*movie), 0.0);
    EXPECT_TRUE(WBMovieAdditions::isDone(*movie));
    EXPECT_EQ(movie->rate(), 0.0f);
}

TEST_F(WBMoviePlayback, FrequencyLevelsOfThePlayingTonePeakInItsBand)
{
    ASSERT_EQ(movie->setFrequencyMeteringBandCount(12), 12);
    // A second analyzer with the same rate and band count, used just to look up the limits of the
    // loudest band.
    WBFrequencyAnalyzer bands(22050, 12);
    movie->play();
    QTest::qWait(400);
    std::vector<float> levels;
    ASSERT_TRUE(movie->frequencyLevels(&levels));
    movie->stop();
    ASSERT_EQ(levels.size(), 12u);
    const int loudest = int(std::max_element(levels.begin(), levels.end()) - levels.begin());
    EXPECT_LE(bands.bandLow(loudest), 1000);
    EXPECT_GT(bands.bandHigh(loudest), 1000);
    EXPECT_GT(levels[std::size_t(loudest)], 0.3);
}

TEST_F(WBMoviePlayback, VolumeScalesWhatIsPlayed)
{
    ASSERT_EQ(movie->setFrequencyMeteringBandCount(12), 12);
    movie->setVolume(0.25f);
    movie->play();
    QTest::qWait(400);
    std::vector<float> levels;
    ASSERT_TRUE(movie->frequencyLevels(&levels));
    movie->stop();
    // Amplitude 0.5 times volume 0.25 is 0.125. An unscaled tone near 0.5 would fall far outside
    // the tolerance.
    EXPECT_NEAR(*std::max_element(levels.begin(), levels.end()), 0.125, 0.04);
}
