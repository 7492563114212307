// Playing takes through the fake sound server: what is handed over is compared with a straight
// decode of the file, at every rate, across seeks, to both ends, and through failures.

#include "WBFakeAudioBackend.h"
#include "WBFrequencyAnalyzer.h"
#include "WBMediaProbe.h"
#include "WBMovie.h"
#include "WBMovieAdditions.h"
#include "WBTestTakes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

// Each test starts with a 2 s take (44100 samples) already open on the fake backend, next to the
// probe's decode of the same file. The test itself pulls the sound through played() and then
// compares it with the reference, sample position by sample position.
class WBMoviePlaying : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(openTake(2.0)); }

    // A take of a 1 kHz tone, and what a straight decode of it gives.
    bool openTake(double seconds, bool cutOff = false)
    {
        path = dir.filePath("take.mov");
        // Zero seconds asks for a take that has no samples at all.
        if (!(seconds > 0 ? WBWriteTake(path, seconds) : WBWriteTakeWithoutSamples(path)))
            return false;
        // Keeps the first 60% of the bytes. This has to come before the probe and the open, so
        // that both see the shortened file.
        if (cutOff) {
            QFile file(path);
            file.resize(file.size() * 6 / 10);
        }
        reference = WBMediaProbe::probe(path);
        QString error;
        movie = WBMovie::open(path, &error, &backend);
        return movie != nullptr;
    }

    // Pulls from the stream until the movie has played that many frames or stands at its end:
    // the frames it moved over, without the silence of waiting for the decoder. Rates must be
    // whole numbers.
    std::vector<float> played(std::size_t frames)
    {
        std::vector<float> sound;
        QElapsedTimer clock;
        clock.start();
        // Read once for the whole call, and a divisor below, so the movie must already be playing
        // at the rate wanted.
        const double step = std::abs(double(movie->rate()));
        // The time limit keeps a stalled decoder from hanging the test; the sound then comes back
        // short, which the callers' size checks catch.
        while (sound.size() < frames && !movie->isDone() && clock.elapsed() < 5000) {
            const qint64 before = movie->currentTime();
            // Never asks for more than is still missing, so the movie's position ends exactly
            // where the caller's count puts it.
            const std::vector<float> chunk =
                backend.pull(std::min<std::size_t>(256, frames - sound.size()));
            if (chunk.empty())
                break;
            // Turns the distance moved in the take into frames: 768 samples at rate -3 are 256
            // frames. A last partial step still counts as a frame, so 20 samples left at that rate
            // make 7. The small subtraction keeps rounding noise from adding a frame to an exact
            // quotient.
            const auto moved = std::size_t(
                std::ceil(double(std::abs(movie->currentTime() - before)) / step - 1e-9));
            sound.insert(sound.end(), chunk.begin(), chunk.begin() + long(moved));
            // A chunk filled just in part means that the decoder is behind, so it gets a moment
            // before the next pull.
            if (moved < chunk.size())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return sound;
    }

    // The largest difference between the sound and the take read from the position on, a
    // step a frame.
    double differenceFromTake(const std::vector<float>& sound, qint64 from, qint64 step,
                              float volume = 1.0f) const
    {
        // An empty sound gives 0 and would pass as equal, so its size needs a check of its own. A
        // position outside the take makes at() throw instead of reading past the samples.
        double largest = 0;
        for (std::size_t i = 0; i < sound.size(); ++i) {
            const qint64 at = from + step * qint64(i);
            largest = std::max(
                largest,
                double(std::abs(sound[i] - volume * reference.samples.at(std::size_t(at)))));
        }
        return largest;
    }

    QTemporaryDir dir;
    QString path;
    WBMediaProbe reference;
    // Declared before the movie, so it is destroyed after it: the movie holds a pointer to this
    // backend.
    WBFakeAudioBackend backend;
    std::unique_ptr<WBMovie> movie;
};

// Decoders that start again after a seek differ from a straight run by a noise far below what
// is heard.
constexpr double kSameSound = 0.005;

} // namespace

TEST_F(WBMoviePlaying, PlaysTheTakeFromWhereItWasSought)
{
    movie->setCurrentTime(30000);
    movie->play();
    EXPECT_TRUE(backend.isPlaying());
    // Across the start of the next block of decoded sound.
    const std::vector<float> sound = played(8000);
    ASSERT_EQ(sound.size(), 8000u);
    EXPECT_LT(differenceFromTake(sound, 30000, 1), kSameSound);
    // One sample of the take for each frame at rate 1: 30000 + 8000.
    EXPECT_EQ(movie->currentTime(), 38000);
}

TEST_F(WBMoviePlaying, SeekingWhilePlayingGoesOnFromTheNewPosition)
{
    movie->play();
    ASSERT_EQ(played(3000).size(), 3000u);
    movie->setCurrentTime(40000);
    EXPECT_EQ(movie->currentTime(), 40000);
    const std::vector<float> sound = played(3000);
    ASSERT_EQ(sound.size(), 3000u);
    EXPECT_LT(differenceFromTake(sound, 40000, 1), kSameSound);
    // Back to a place before everything played so far, after the forward seek above.
    movie->setCurrentTime(100);
    EXPECT_LT(differenceFromTake(played(2000), 100, 1), kSameSound);
}

namespace {

// One row of the rate table. The rate must be a whole number, and from + rate * frames must stay
// within the take's 44100 samples, or the movie would reach an end and hand over fewer frames.
// ScanBackwards, for one, goes from 44000 down to 5000.
struct RateCase
{
    const char* name;
    float rate;
    qint64 from;
    std::size_t frames;
};

class WBMovieRates : public WBMoviePlaying, public testing::WithParamInterface<RateCase>
{
};

} // namespace

TEST_P(WBMovieRates, HandsOverEveryRateThSampleOfTheTake)
{
    const RateCase& rate = GetParam();
    movie->setCurrentTime(rate.from);
    movie->setRate(rate.rate);
    const std::vector<float> sound = played(rate.frames);
    ASSERT_EQ(sound.size(), rate.frames);
    // Frame i is expected to be sample from + rate * i: in ScanBackwards, frame 100 is sample
    // 43700.
    EXPECT_LT(differenceFromTake(sound, rate.from, qint64(rate.rate)), kSameSound);
}

// Backwards scans cross several blocks, each decoded on its own.
INSTANTIATE_TEST_SUITE_P(Table, WBMovieRates,
                         testing::Values(RateCase{"Normal", 1.0f, 0, 20000},
                                         RateCase{"Double", 2.0f, 1000, 10000},
                                         RateCase{"ScanForwards", 3.0f, 5000, 12000},
                                         RateCase{"Backwards", -1.0f, 30000, 9000},
                                         RateCase{"ScanBackwards", -3.0f, 44000, 13000}),
                         [](const testing::TestParamInfo<RateCase>& info) {
                             // Becomes part of the test's name, so it has to be unique in the
                             // table and made of letters and digits.
                             return std::string(info.param.name);
                         });

TEST_F(WBMoviePlaying, TurningToABackwardScanWhilePlayingGoesBackFromThere)
{
    movie->setCurrentTime(20000);
    movie->play();
    ASSERT_EQ(played(2000).size(), 2000u);
    movie->setRate(-3.0f);
    const std::vector<float> sound = played(5000);
    ASSERT_EQ(sound.size(), 5000u);
    // The first 2000 frames led from 20000 to 22000, which is where the backward scan has to pick
    // up.
    EXPECT_LT(differenceFromTake(sound, 22000, -3), kSameSound);
}

TEST_F(WBMoviePlaying, PlayingToTheEndStopsWhereTheTakeEndsAndIsDoneThere)
{
    QSignalSpy ended(movie.get(), &WBMovie::didEnd);
    const qint64 duration = movie->duration();
    movie->setCurrentTime(duration - 3000);
    movie->play();
    EXPECT_FALSE(movie->isDone());
    EXPECT_TRUE(WBMovieAdditions::isPlaying(*movie));
    // Asks for more than the 3000 samples left, so that it is the movie's end, not the count, that
    // stops the pulling.
    const std::vector<float> sound = played(10000);
    EXPECT_EQ(sound.size(), 3000u);
    EXPECT_LT(differenceFromTake(sound, duration - 3000, 1), kSameSound);
    // Checked before the event loop has run: the movie has to know that it is done without waiting
    // for the end notice to be delivered.
    EXPECT_TRUE(movie->isDone());
    EXPECT_FALSE(WBMovieAdditions::isPlaying(*movie));
    ASSERT_TRUE(ended.wait(2000));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(movie->rate(), 0.0f);
    EXPECT_EQ(movie->currentTime(), duration);
    EXPECT_TRUE(movie->isDone());
    EXPECT_FALSE(backend.isPlaying());
    // Playing again at the end ends at once.
    movie->play();
    // The spy's wait() counts just signals that arrive after it begins, so the notice has to come
    // through the event loop and not from inside play().
    ASSERT_TRUE(ended.wait(2000));
    EXPECT_EQ(movie->currentTime(), duration);
}

TEST_F(WBMoviePlaying, BackwardScanIntoTheStartStopsAtZeroAndPlaysOnFromThere)
{
    QSignalSpy ended(movie.get(), &WBMovie::didEnd);
    movie->setCurrentTime(3000);
    movie->setRate(-3.0f);
    // From 3000 back to zero in steps of 3 is 1000 frames, whatever more is asked for.
    EXPECT_EQ(played(5000).size(), 1000u);
    ASSERT_TRUE(ended.wait(2000));
    EXPECT_EQ(movie->currentTime(), 0);
    EXPECT_EQ(WBMovieAdditions::currentTimeInSeconds(*movie), 0.0);
    EXPECT_TRUE(movie->isDone());
    EXPECT_EQ(movie->rate(), 0.0f);
    // The player's release of the previous button plays it again from the start.
    movie->setRate(1.0f);
    EXPECT_FALSE(movie->isDone());
    const std::vector<float> sound = played(2000);
    ASSERT_EQ(sound.size(), 2000u);
    EXPECT_LT(differenceFromTake(sound, 0, 1), kSameSound);
}

TEST_F(WBMoviePlaying, VolumeIsAppliedAsGiven)
{
    // One volume below 1 and one above. The tone is at half of full scale, so 1.5 brings it to
    // 0.75, still short of clipping.
    for (const float volume : {0.25f, 1.5f}) {
        movie->setCurrentTime(10000);
        movie->setVolume(volume);
        movie->play();
        const std::vector<float> sound = played(3000);
        movie->stop();
        ASSERT_EQ(sound.size(), 3000u);
        EXPECT_LT(differenceFromTake(sound, 10000, 1, volume), kSameSound) << volume;
    }
}

TEST_F(WBMoviePlaying, FrequencyLevelsFollowWhatIsPlayedAndFallToZeroWhenItStops)
{
    ASSERT_EQ(movie->setFrequencyMeteringBandCount(12), 12);
    const WBFrequencyAnalyzer bands(22050, 12);
    // Refills the levels and gives the index of the highest band.
    auto loudest = [&](std::vector<float>* levels) {
        EXPECT_TRUE(movie->frequencyLevels(levels));
        return int(std::max_element(levels->begin(), levels->end()) - levels->begin());
    };
    std::vector<float> levels;
    // At rate 2 every other sample is handed over, so the 1 kHz tone is heard at 2 kHz and its
    // peak has to move to that band.
    for (const float rate : {1.0f, 2.0f}) {
        movie->setCurrentTime(5000);
        movie->setRate(rate);
        ASSERT_EQ(played(4096).size(), 4096u);
        const int band = loudest(&levels);
        const double heard = 1000.0 * double(rate);
        EXPECT_LE(bands.bandLow(band), heard) << rate;
        EXPECT_GT(bands.bandHigh(band), heard) << rate;
        // The take's tone at half of full scale.
        EXPECT_NEAR(levels[std::size_t(band)], WBFrequencyAnalyzer::levelOfPower(0.25), 0.02)
            << rate;
        movie->stop();
    }
    // Called for the fresh levels; the index means nothing once they are all zero.
    loudest(&levels);
    EXPECT_EQ(*std::max_element(levels.begin(), levels.end()), 0.0f);
}

TEST_F(WBMoviePlaying, StreamThatFailsMidPlayStopsTheMovieWhichSaysWhyAndPlaysOnWithANewOne)
{
    QSignalSpy failed(movie.get(), &WBMovie::playbackFailed);
    QSignalSpy rates(movie.get(), &WBMovie::rateChanged);
    movie->play();
    ASSERT_EQ(played(2000).size(), 2000u);
    ASSERT_TRUE(backend.failPlayback(WBFakeAudioBackend::kErrorKilled));
    ASSERT_TRUE(failed.wait(2000));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), "Entity killed");
    EXPECT_EQ(movie->rate(), 0.0f);
    EXPECT_EQ(rates.last().at(0).toFloat(), 0.0f);
    EXPECT_TRUE(WBMovieAdditions::isPaused(*movie));
    // A failure has to stay distinct from reaching the end: the movie is paused where it was, at
    // sample 2000, and not done.
    EXPECT_FALSE(movie->isDone());
    EXPECT_EQ(movie->currentTime(), 2000);
    // The failed stream has been let go, so the count of 1 after the next play is a new stream.
    EXPECT_EQ(backend.openPlaybackCount(), 0);

    movie->play();
    EXPECT_EQ(backend.openPlaybackCount(), 1);
    const std::vector<float> sound = played(1000);
    ASSERT_EQ(sound.size(), 1000u);
    EXPECT_LT(differenceFromTake(sound, 2000, 1), kSameSound);
    EXPECT_EQ(failed.count(), 1);
}

TEST_F(WBMoviePlaying, LostConnectionStopsTheMovieAndTheNextPlayConnectsAgain)
{
    QSignalSpy failed(movie.get(), &WBMovie::playbackFailed);
    movie->play();
    ASSERT_EQ(played(1000).size(), 1000u);
    // The server stays out of reach after this until setReachable(true) below.
    backend.dropConnection(false);
    ASSERT_TRUE(failed.wait(2000));
    EXPECT_EQ(failed.at(0).at(0).toString(), "Connection terminated");
    EXPECT_EQ(movie->rate(), 0.0f);

    // While the server is away: the player's play and rate make one notice, and no play.
    movie->play();
    movie->setRate(2.0f);
    EXPECT_EQ(movie->rate(), 0.0f);
    EXPECT_FALSE(backend.isPlaying());
    // Waits for at least two notices and then asks for exactly two, so an extra one from the
    // second call shows up as a failure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() >= 2; }, 10000));
    ASSERT_EQ(failed.count(), 2);
    EXPECT_EQ(failed.at(1).at(0).toString(), "Connection refused");

    backend.setReachable(true);
    movie->play();
    EXPECT_EQ(movie->rate(), 1.0f);
    EXPECT_EQ(played(1000).size(), 1000u);
    // The first connection and the one made after the server came back; the refused attempt is not
    // expected to count.
    EXPECT_EQ(backend.connectionCount(), 2);
}

TEST_F(WBMoviePlaying, MovieWithoutASoundServerTellsItsDurationAndSaysWhyItCannotPlay)
{
    QString error;
    // A null backend still opens the movie, since the duration comes from the file. Just playing
    // fails, and it does so with a notice.
    auto silent = WBMovie::open(path, &error, nullptr);
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->duration(), movie->duration());
    QSignalSpy failed(silent.get(), &WBMovie::playbackFailed);
    silent->play();
    EXPECT_EQ(silent->rate(), 0.0f);
    ASSERT_TRUE(failed.wait(2000));
    EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
}

TEST_F(WBMoviePlaying, TakeCutOffMidWriteIsDoneWhereItsSoundEnds)
{
    // The movie from SetUp has the same path open, so it is closed before the file is written
    // anew.
    movie.reset();
    ASSERT_TRUE(openTake(3.5, true));
    QSignalSpy ended(movie.get(), &WBMovie::didEnd);
    const qint64 duration = movie->duration();
    // The duration may differ from the decoded length by up to 1024 samples, one AAC-LC frame.
    EXPECT_NEAR(double(duration), double(reference.samples.size()), 1024);
    movie->setCurrentTime(duration - 1500);
    movie->play();
    EXPECT_EQ(played(5000).size(), 1500u);
    ASSERT_TRUE(ended.wait(2000));
    EXPECT_EQ(movie->currentTime(), duration);
    EXPECT_TRUE(movie->isDone());
}

TEST_F(WBMoviePlaying, TakeWithoutSamplesIsDoneAtOnce)
{
    movie.reset();
    ASSERT_TRUE(openTake(0));
    EXPECT_EQ(movie->duration(), 0);
    // Start and end are both at 0, so it is done before any play; playing still has to give the
    // end notice.
    EXPECT_TRUE(movie->isDone());
    QSignalSpy ended(movie.get(), &WBMovie::didEnd);
    movie->play();
    ASSERT_TRUE(ended.wait(2000));
    EXPECT_EQ(movie->currentTime(), 0);
    EXPECT_EQ(movie->rate(), 0.0f);
}

TEST_F(WBMoviePlaying, MovieClosedWhilePlayingLetsGoOfItsStream)
{
    movie->setRate(-3.0f);
    movie->setCurrentTime(40000);
    // One pull is enough to have the stream in use when the movie is destroyed; what it returns
    // does not matter here.
    backend.pull(256);
    movie.reset();
    EXPECT_FALSE(backend.isPlaying());
}
