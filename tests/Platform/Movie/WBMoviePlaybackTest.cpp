// Playback through a real PulseAudio server to its null sink: the test environment's, and one
// of the test's own for what its null sink's monitor records and for a server that goes away.

#include "WBMediaProbe.h"
#include "WBMovie.h"
#include "WBMovieAdditions.h"
#include "WBMovieWriter.h"
#include "WBPulseBackend.h"
#include "WBSpawnedProgram.h"
#include "WBTestSoundServer.h"
#include "WBTestTakes.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>

namespace {

// A take of a 1 kHz tone, 4 s long.
class WBMoviePlayback : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("PULSE_SERVER")) << "run inside scripts/test-env";
        mPath = mDir.filePath("tone.mov");
        QString error;
        auto writer = WBMovieWriter::create(mPath, &error);
        ASSERT_NE(writer, nullptr);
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
        // Past the stream's start: its first buffer is filled at once, and the server starts
        // playing once it holds enough; a third of a second of playing is well past that.
        if (!QTest::qWaitFor(
                [&] {
                    return std::abs(WBMovieAdditions::currentTimeInSeconds(*movie) - from) >
                           0.3 * std::abs(rate);
                },
                5000))
            return 0;
        const double start = WBMovieAdditions::currentTimeInSeconds(*movie);
        QElapsedTimer clock;
        clock.start();
        // The span over which the advance is measured, by the clock.
        QTest::qWait(700);
        const double end = WBMovieAdditions::currentTimeInSeconds(*movie);
        const double elapsed = double(clock.nsecsElapsed()) / 1e9;
        movie->stop();
        return (end - start) / elapsed;
    }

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
    EXPECT_NEAR(advancePerSecond(-3.0f, 3.9), -3.0, 0.45);
    EXPECT_TRUE(WBMovieAdditions::isPaused(*movie));
}

TEST_F(WBMoviePlayback, PlayingToTheEndStopsAndGivesTheEndNotice)
{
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
    EXPECT_EQ(WBMovieAdditions::currentTimeInSeconds(*movie), 0.0);
    EXPECT_TRUE(WBMovieAdditions::isDone(*movie));
    EXPECT_EQ(movie->rate(), 0.0f);
}

TEST_F(WBMoviePlayback, FrequencyLevelsOfThePlayingTonePeakInItsBand)
{
    ASSERT_EQ(movie->setFrequencyMeteringBandCount(12), 12);
    WBFrequencyAnalyzer bands(22050, 12);
    movie->play();
    // The levels are of what has been heard: a good part of a second of it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return WBMovieAdditions::currentTimeInSeconds(*movie) > 0.3; }, 5000));
    std::vector<float> levels;
    ASSERT_TRUE(movie->frequencyLevels(&levels));
    movie->stop();
    ASSERT_EQ(levels.size(), 12u);
    const int loudest = int(std::max_element(levels.begin(), levels.end()) - levels.begin());
    EXPECT_LE(bands.bandLow(loudest), 1000);
    EXPECT_GT(bands.bandHigh(loudest), 1000);
    EXPECT_NEAR(levels[std::size_t(loudest)], WBFrequencyAnalyzer::levelOfPower(0.25), 0.03);
}

TEST_F(WBMoviePlayback, VolumeScalesWhatIsPlayed)
{
    ASSERT_EQ(movie->setFrequencyMeteringBandCount(12), 12);
    movie->setVolume(0.25f);
    movie->play();
    // The levels are of what has been heard: a good part of a second of it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return WBMovieAdditions::currentTimeInSeconds(*movie) > 0.3; }, 5000));
    std::vector<float> levels;
    ASSERT_TRUE(movie->frequencyLevels(&levels));
    movie->stop();
    // The tone at half of full scale, a quarter as loud: 18 dB down.
    EXPECT_NEAR(*std::max_element(levels.begin(), levels.end()),
                WBFrequencyAnalyzer::levelOfPower(0.125 * 0.125), 0.03);
}

namespace {

// A take played through a sound server of the test's own, which it can stop and start.
class WBMovieOnOwnServer : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        backend = WBPulseBackend::connect();
        ASSERT_NE(backend, nullptr);
        const QString path = dir.filePath("tone.mov");
        ASSERT_TRUE(WBWriteTake(path, 4.0));
        QString error;
        movie = WBMovie::open(path, &error, backend.get());
        ASSERT_NE(movie, nullptr) << error.toStdString();
    }
    void TearDown() override { movie.reset(); }

    QTemporaryDir dir;
    WBTestSoundServer server;
    std::unique_ptr<WBPulseBackend> backend;
    std::unique_ptr<WBMovie> movie;
};

// What reaches the server's null sink, as its monitor records it: mono float at 22050 Hz.
// Started without a fork, as this process runs audio threads (WBSpawnedProgram).
class WBSinkRecording
{
public:
    WBSinkRecording()
    {
        mRecorder.start("parec",
                        {"--device=nullsink.monitor", "--rate=22050", "--channels=1",
                         "--format=float32le", "--latency-msec=20"},
                        false);
    }
    // What the monitor recorded so far.
    std::vector<float> samples() const
    {
        const QByteArray data = mRecorder.output();
        std::vector<float> samples(std::size_t(data.size()) / sizeof(float));
        std::memcpy(samples.data(), data.constData(), samples.size() * sizeof(float));
        return samples;
    }
    std::vector<float> finish()
    {
        mRecorder.stop(SIGTERM);
        return samples();
    }

private:
    WBSpawnedProgram mRecorder;
};

} // namespace

TEST_F(WBMovieOnOwnServer, WhatIsPlayedReachesTheSinkAtTheRateAndTheVolume)
{
    WBSinkRecording recording;
    // The monitor's recording stream is on the server before the tone plays.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QByteArray streams;
            return server.pactl({"list", "short", "source-outputs"}, &streams) &&
                   !streams.trimmed().isEmpty();
        },
        10000));
    movie->setVolume(0.5f);
    movie->setRate(2.0f);
    // The loud part: the tone played; read from 0.1 s into it, for 8192 frames.
    const auto loudFrom = [](const std::vector<float>& samples) {
        const auto first = std::find_if(samples.begin(), samples.end(),
                                        [](float value) { return std::abs(value) > 0.1f; });
        return first == samples.end() ? std::size_t(-1)
                                      : std::size_t(first - samples.begin()) + 2205;
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::vector<float> heard = recording.samples();
            const std::size_t from = loudFrom(heard);
            return from != std::size_t(-1) && heard.size() >= from + 8192;
        },
        10000));
    movie->stop();
    WBMediaProbe sink;
    sink.sampleRate = 22050;
    sink.samples = recording.finish();
    const std::size_t from = loudFrom(sink.samples);
    ASSERT_NE(from, std::size_t(-1));
    ASSERT_GE(sink.samples.size(), from + 8192);
    EXPECT_NEAR(sink.dominantFrequency(from, 8192), 2000, 10);
    double peak = 0;
    for (std::size_t i = from; i < from + 8192; ++i)
        peak = std::max(peak, double(std::abs(sink.samples[i])));
    // The tone's 0.5 at the volume of 0.5, linear.
    EXPECT_NEAR(peak, 0.25, 0.03);
}

TEST_F(WBMovieOnOwnServer, LostServerStopsTheMovieWhichSaysWhyAndPlaysAgainOnceItIsBack)
{
    QSignalSpy failed(movie.get(), &WBMovie::playbackFailed);
    movie->play();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return WBMovieAdditions::currentTimeInSeconds(*movie) > 0.3; }, 5000));
    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(failed.wait(3000));
    EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
    EXPECT_EQ(movie->rate(), 0.0f);
    EXPECT_TRUE(WBMovieAdditions::isPaused(*movie));
    const double stoppedAt = WBMovieAdditions::currentTimeInSeconds(*movie);
    EXPECT_GT(stoppedAt, 0.2);
    EXPECT_LT(stoppedAt, 1.5);

    ASSERT_TRUE(server.start());
    movie->play();
    EXPECT_EQ(movie->rate(), 1.0f);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return WBMovieAdditions::currentTimeInSeconds(*movie) > stoppedAt + 0.3; }, 5000));
    EXPECT_EQ(failed.count(), 1);
}
