// Opening sound files, movie time in seconds, and frequency bands.

#include "WBMovie.h"
#include "WBFFmpeg.h"
#include "WBFrequencyAnalyzer.h"
#include "WBMovieAdditions.h"
#include "WBProgrammingError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {
// Comes from the system's sound theme, so the tests that open it need that theme installed.
const QString kAlertSound = QStringLiteral("/usr/share/sounds/freedesktop/stereo/complete.oga");
}

TEST(WBMovie, OpensAFreedesktopAlertSoundWithItsContainerDuration)
{
    QString error;
    auto movie = WBMovieAdditions::fullyLoadedMovieAtPath(kAlertSound, &error);
    ASSERT_NE(movie, nullptr) << error.toStdString();
    EXPECT_GT(movie->timeScale(), 0);
    // A loose range, because the length depends on the installed sound file.
    EXPECT_GT(WBMovieAdditions::durationInSeconds(*movie), 0.3);
    EXPECT_LT(WBMovieAdditions::durationInSeconds(*movie), 3.0);
    EXPECT_EQ(WBMovieAdditions::currentTimeInSeconds(*movie), 0.0);
    EXPECT_TRUE(WBMovieAdditions::isPaused(*movie));
    EXPECT_FALSE(WBMovieAdditions::isPlaying(*movie));
    EXPECT_FALSE(WBMovieAdditions::isDone(*movie));
}

TEST(WBMovie, FileThatIsMissingOrNoSoundGivesNoMovieAndAReason)
{
    QString error;
    EXPECT_EQ(WBMovie::open("/nonexistent/take.mov", &error, nullptr), nullptr);
    EXPECT_FALSE(error.isEmpty());
    // Cleared so that the second check cannot pass on the reason left by the first.
    error.clear();
    // A file that exists and can be read but holds no sound, so opening gets further than for the
    // missing path.
    EXPECT_EQ(WBMovie::open(QStringLiteral(WB_TEST_SOURCE_DIR "/CMakeLists.txt"), &error, nullptr),
              nullptr);
    EXPECT_FALSE(error.isEmpty());
}

TEST(WBMovieAdditions, SeekTruncatesTowardZeroAndTimeIsInSeconds)
{
    auto movie = WBMovie::open(kAlertSound, nullptr, nullptr);
    ASSERT_NE(movie, nullptr);
    const long scale = movie->timeScale();
    // The extra 0.4 of a time unit must be dropped: at a scale of 48000 the target is 12000.4
    // units and the movie stands at 12000.
    WBMovieAdditions::gotoSecond(*movie, 0.25 + 0.4 / double(scale));
    EXPECT_EQ(movie->currentTime(), scale / 4);
    WBMovieAdditions::setCurrentTimeInSeconds(*movie, 0.5);
    // The expected value divides as integers first. With an odd scale such as 11025 it is 5512 /
    // 11025, slightly under 0.5.
    EXPECT_DOUBLE_EQ(WBMovieAdditions::currentTimeInSeconds(*movie),
                     double(scale / 2) / double(scale));
    // Past the end: the movie stands at its end and is done.
    WBMovieAdditions::gotoSecond(*movie, 100);
    EXPECT_TRUE(WBMovieAdditions::isDone(*movie));
    EXPECT_FALSE(WBMovieAdditions::isPlaying(*movie));
}

TEST(WBMovieAdditions, TimeScaleZeroRaisesForTheCurrentTimeOnly)
{
    // A movie made without a file has time scale 0, which the current time must refuse to divide
    // by.
    WBMovie empty;
    EXPECT_EQ(empty.timeScale(), 0);
    try {
        WBMovieAdditions::currentTimeInSeconds(empty);
        FAIL() << "no assertion";
    } catch (const WBProgrammingError& error) {
        EXPECT_EQ(error.reason(), "time scale must not be 0");
    }
    // The duration does not raise for the same movie; its callers get NaN and have to expect it.
    EXPECT_TRUE(std::isnan(WBMovieAdditions::durationInSeconds(empty)));
}

TEST(WBFrequencyAnalyzer, ToneOfOneKilohertzPeaksInItsBandAtItsAmplitude)
{
    WBFrequencyAnalyzer analyzer(22050, 12);
    ASSERT_EQ(analyzer.bandCount(), 12);
    EXPECT_DOUBLE_EQ(analyzer.bandLow(0), 50);
    // The bands end at 11025 Hz, half the sample rate, the highest frequency the samples can
    // carry.
    EXPECT_NEAR(analyzer.bandHigh(11), 11025, 1e-6);
    // The analyzer is given a pointer without a length, so the buffer holds a full window.
    std::vector<float> samples(WBFrequencyAnalyzer::kWindow);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * float(std::sin(2 * M_PI * 1000 * double(i) / 22050));
    std::vector<float> levels;
    analyzer.analyze(samples.data(), &levels);
    const int loudest = int(std::max_element(levels.begin(), levels.end()) - levels.begin());
    EXPECT_LE(analyzer.bandLow(loudest), 1000);
    EXPECT_GT(analyzer.bandHigh(loudest), 1000);
    EXPECT_NEAR(levels[std::size_t(loudest)], 0.5, 0.1);
    // The direct neighbours of the loudest band are left out, as a windowed tone spreads a little
    // into them. Bands further away must stay nearly silent.
    for (int band = 0; band < 12; ++band) {
        if (std::abs(band - loudest) > 1) {
            EXPECT_LT(levels[std::size_t(band)], 0.05) << band;
        }
    }
}

TEST(WBFFmpeg, LoadsTheLibrariesOnFirstUseAndResolvesEveryFunction)
{
    QString error;
    ASSERT_TRUE(WBFFmpeg::load(&error)) << error.toStdString();
    const WBFFmpeg& functions = WBFFmpeg::functions();
// The function list applies this macro to its entries. The semicolon is part of the macro so that
// the checks stand as separate statements, and #name puts the function's name into the failure
// text.
#define WB_EXPECT_RESOLVED(name) EXPECT_NE(functions.name, nullptr) << #name;
    WB_FFMPEG_FUNCTIONS(WB_EXPECT_RESOLVED)
#undef WB_EXPECT_RESOLVED
    EXPECT_TRUE(WBFFmpeg::load());
}
