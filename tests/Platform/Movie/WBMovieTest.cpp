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
// The sound belongs to the system's freedesktop sound theme, which has to be installed where these
// tests run.
const QString kAlertSound = QStringLiteral("/usr/share/sounds/freedesktop/stereo/complete.oga");
}

TEST(WBMovie, OpensAFreedesktopAlertSoundWithItsContainerDuration)
{
    QString error;
    auto movie = WBMovieAdditions::fullyLoadedMovieAtPath(kAlertSound, &error);
    ASSERT_NE(movie, nullptr) << error.toStdString();
    EXPECT_GT(movie->timeScale(), 0);
    // The bounds are wide because the system's copy of the sound may differ in length from one
    // machine to another.
    EXPECT_GT(WBMovieAdditions::durationInSeconds(*movie), 0.3);
    EXPECT_LT(WBMovieAdditions::durationInSeconds(*movie), 3.0);
    EXPECT_EQ(WBMovieAdditions::currentTimeInSeconds(*movie), 0.0);
    // A movie that was just opened stands at 0 and is paused; not playing does not mean done,
    // which is kept for the end.
    EXPECT_TRUE(WBMovieAdditions::isPaused(*movie));
    EXPECT_FALSE(WBMovieAdditions::isPlaying(*movie));
    EXPECT_FALSE(WBMovieAdditions::isDone(*movie));
}

TEST(WBMovie, FileThatIsMissingOrNoSoundGivesNoMovieAndAReason)
{
    QString error;
    EXPECT_EQ(WBMovie::open("/nonexistent/take.mov", &error, nullptr), nullptr);
    EXPECT_FALSE(error.isEmpty());
    // Cleared so that the text of the first failure cannot satisfy the second check.
    error.clear();
    // A file that exists and can be read but is text, so this failure comes from its content and
    // not from its path.
    EXPECT_EQ(WBMovie::open(QStringLiteral(WB_TEST_SOURCE_DIR "/CMakeLists.txt"), &error, nullptr),
              nullptr);
    EXPECT_FALSE(error.isEmpty());
}

TEST(WBMovieAdditions, SeekTruncatesTowardZeroAndTimeIsInSeconds)
{
    auto movie = WBMovie::open(kAlertSound, nullptr, nullptr);
    ASSERT_NE(movie, nullptr);
    const long scale = movie->timeScale();
    // The extra 0.4 of a unit tells truncation from rounding. At a scale of 22050 the target is
    // 5512.5 + 0.4 = 5512.9 units: truncated it gives 5512, the same as the integer scale / 4,
    // while rounding would give 5513.
    WBMovieAdditions::gotoSecond(*movie, 0.25 + 0.4 / double(scale));
    EXPECT_EQ(movie->currentTime(), scale / 4);
    WBMovieAdditions::setCurrentTimeInSeconds(*movie, 0.5);
    // The time comes back in whole units, so an odd scale does not give exactly 0.5. The expected
    // value goes through the same integer division.
    EXPECT_DOUBLE_EQ(WBMovieAdditions::currentTimeInSeconds(*movie),
                     double(scale / 2) / double(scale));
    // Past the end: the movie stands at its end and is done.
    WBMovieAdditions::gotoSecond(*movie, 100);
    EXPECT_TRUE(WBMovieAdditions::isDone(*movie));
    EXPECT_FALSE(WBMovieAdditions::isPlaying(*movie));
}

TEST(WBMovieAdditions, TimeScaleZeroRaisesForTheCurrentTimeOnly)
{
    // A movie made without open() has no file behind it, and its time scale is 0.
    WBMovie empty;
    EXPECT_EQ(empty.timeScale(), 0);
    try {
        WBMovieAdditions::currentTimeInSeconds(empty);
        // Reached only when nothing was thrown. FAIL returns from the test, so the check of the
        // duration below is not run then.
        FAIL() << "no assertion";
    } catch (const WBProgrammingError& error) {
        EXPECT_EQ(error.reason(), "time scale must not be 0");
    }
    // The duration does not raise for the same scale but gives NaN. NaN is not equal to itself, so
    // isnan has to be used here.
    EXPECT_TRUE(std::isnan(WBMovieAdditions::durationInSeconds(empty)));
}

namespace {

// A window of a sine at that level in dB of full scale (its peak).
std::vector<float> toneWindow(double frequency, double decibels)
{
    std::vector<float> samples(WBFrequencyAnalyzer::kWindow);
    // Decibels of amplitude: 0 gives 1, -20 gives 0.1 and -40 gives 0.01.
    const double amplitude = std::pow(10.0, decibels / 20.0);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(amplitude * std::sin(2 * M_PI * frequency * double(i) / 22050));
    return samples;
}

// The band with low <= frequency < high. An edge shared by two bands counts for the upper one, and
// -1 means that no band holds the frequency, which the tone test asserts against before it uses
// the result as an index.
int bandOf(const WBFrequencyAnalyzer& analyzer, double frequency)
{
    for (int band = 0; band < analyzer.bandCount(); ++band)
        if (analyzer.bandLow(band) <= frequency && frequency < analyzer.bandHigh(band))
            return band;
    return -1;
}

struct ToneCase
{
    double frequency;
    double decibels;
    float level; // of the tone's band
};

class WBFrequencyAnalyzerTones : public testing::TestWithParam<ToneCase>
{
};

} // namespace

TEST_P(WBFrequencyAnalyzerTones, ReadOnTheScaleOfFullScaleSineToSilence)
{
    const ToneCase& tone = GetParam();
    WBFrequencyAnalyzer analyzer(22050, 12);
    const int band = bandOf(analyzer, tone.frequency);
    ASSERT_GE(band, 0);
    std::vector<float> levels;
    const std::vector<float> samples = toneWindow(tone.frequency, tone.decibels);
    analyzer.analyze(samples.data(), &levels);
    ASSERT_EQ(levels.size(), 12u);
    EXPECT_NEAR(levels[std::size_t(band)], tone.level, 0.02);
    // What leaks past the band's neighbours stays below a segment of the display.
    for (int other = 0; other < 12; ++other) {
        // A tone in a finite window spreads into the bands beside its own, so those two are left
        // out of the check.
        if (std::abs(other - band) > 1) {
            EXPECT_LT(levels[std::size_t(other)], 0.1) << "band " << other;
        }
    }
}

// The levels follow 1 + dB / 60 and stop at 0: -10 dB gives 0.833, -20 dB gives 0.667, -40 dB
// gives 0.333, and -70 dB would be below 0 and reads 0. The tones at 150 and 5000 Hz show that the
// level does not depend on the band.
INSTANTIATE_TEST_SUITE_P(Table, WBFrequencyAnalyzerTones,
                         testing::Values(ToneCase{1000, 0, 1.0f}, ToneCase{1000, -10, 0.833f},
                                         ToneCase{1000, -20, 0.667f}, ToneCase{1000, -40, 0.333f},
                                         ToneCase{150, -20, 0.667f}, ToneCase{5000, -10, 0.833f},
                                         ToneCase{1000, -70, 0.0f}));

TEST(WBFrequencyAnalyzer, BandsCoverFiftyHertzToHalfTheRateAndSilenceReadsZero)
{
    WBFrequencyAnalyzer analyzer(22050, 12);
    ASSERT_EQ(analyzer.bandCount(), 12);
    EXPECT_DOUBLE_EQ(analyzer.bandLow(0), 50);
    // The upper edges are worked out and may carry a rounding error, hence the tolerance; the
    // lowest edge is exactly 50.
    EXPECT_NEAR(analyzer.bandHigh(11), 11025, 1e-6);
    const std::vector<float> silence(WBFrequencyAnalyzer::kWindow, 0.0f);
    std::vector<float> levels;
    analyzer.analyze(silence.data(), &levels);
    // Silence has no finite level in decibels, so this also shows that neither an infinity nor a
    // NaN reaches the display.
    EXPECT_EQ(levels, std::vector<float>(12, 0.0f));
}

TEST(WBFrequencyAnalyzer, AVoiceAtMinusTwentyDecibelsLightsTheSpeechBands)
{
    // A voiced sound: a 120 Hz fundamental whose harmonics fall by 6 dB an octave, up to
    // 4 kHz, at a mean level of -20 dB of full scale.
    std::vector<double> voice(WBFrequencyAnalyzer::kWindow, 0.0);
    // Harmonics 1 to 33 are added, the last at 3960 Hz. Dividing by the harmonic's number halves
    // the amplitude with each octave, which is the fall of 6 dB.
    for (int harmonic = 1; harmonic * 120 < 4000; ++harmonic)
        for (std::size_t i = 0; i < voice.size(); ++i)
            voice[i] += std::sin(2 * M_PI * 120 * harmonic * double(i) / 22050) / harmonic;
    double power = 0;
    for (const double sample : voice)
        power += sample * sample / double(voice.size());
    // The square root of the mean power is the effective value; scaling that to 0.1 puts the voice
    // at 20 * log10(0.1) = -20 dB.
    const double gain = 0.1 / std::sqrt(power);
    std::vector<float> samples(voice.size());
    for (std::size_t i = 0; i < voice.size(); ++i)
        samples[i] = float(voice[i] * gain);

    WBFrequencyAnalyzer analyzer(22050, 12);
    std::vector<float> levels;
    // The bands up to the one holding 500 Hz must pass 0.5, which squared still shows as 0.25;
    // those above it need only 0.33.
    analyzer.analyze(samples.data(), &levels);
    // The display raises the low bands' levels to the power 2: a level of a half is still a
    // quarter of a bar.
    for (int band = bandOf(analyzer, 120); band <= bandOf(analyzer, 3000); ++band)
        EXPECT_GT(levels[std::size_t(band)], band <= bandOf(analyzer, 500) ? 0.5 : 0.33)
            << "band " << band;
}

TEST(WBFFmpeg, LoadsTheLibrariesOnFirstUseAndResolvesEveryFunction)
{
    QString error;
    // The function table is meaningful only after a load that succeeded, so the test stops here
    // otherwise.
    ASSERT_TRUE(WBFFmpeg::load(&error)) << error.toStdString();
    const WBFFmpeg& functions = WBFFmpeg::functions();
// WB_FFMPEG_FUNCTIONS applies the macro to the names in its list, so a function added to that list
// is checked here without a change to the test. The failure message gives its name.
#define WB_EXPECT_RESOLVED(name) EXPECT_NE(functions.name, nullptr) << #name;
    WB_FFMPEG_FUNCTIONS(WB_EXPECT_RESOLVED)
#undef WB_EXPECT_RESOLVED
    EXPECT_TRUE(WBFFmpeg::load());
}
