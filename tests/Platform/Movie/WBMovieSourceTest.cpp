// Durations read from the container and sound decoded from any position, checked against a
// straight decode of the whole file with libavformat.

#include "WBMovieSource.h"
#include "WBMediaProbe.h"
#include "WBTestHome.h"
#include "WBTestTakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

const QString kAlertSound = QStringLiteral("/usr/share/sounds/freedesktop/stereo/complete.oga");

// ffmpeg's own AAC in a plain MPEG-4 file: one moov for the whole file, and an edit list that
// hides the encoder's priming.
bool writeWithFfmpeg(const QString& path, const QStringList& input)
{
    // Options given before an input apply to that input, so -f lavfi makes the string after -i a
    // filter description and not a file name. -y overwrites without asking, -nostdin keeps ffmpeg
    // off the terminal, and the output's container follows from the ending of the path.
    QStringList arguments{"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi"};
    arguments << input << path;
    return WBRunProgram("ffmpeg", arguments) == 0;
}

// A mono tone of 2 s at 44100 Hz, in the codec.
QString encoded(const QTemporaryDir& dir, const char* name, const char* codec)
{
    const QString path = dir.filePath(name);
    // The callers know a failed encode only by the empty path, which the parameterized test
    // asserts on before it opens anything.
    return writeWithFfmpeg(path, {"-i", "sine=frequency=700:sample_rate=44100:duration=2", "-ac",
                                  "1", "-c:a", codec})
               ? path
               : QString();
}

// Compares samples[i] with expected[from + i]. The lookup uses at(), so an expected run that is
// too short throws std::out_of_range instead of reading past its end.
double largestDifference(const std::vector<float>& samples, const std::vector<float>& expected,
                         std::size_t from)
{
    double largest = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        largest = std::max(largest, double(std::abs(samples[i] - expected.at(from + i))));
    return largest;
}

} // namespace

TEST(WBMovieSource, DurationOfATakeComesFromItsLastFragmentAsAFullReadGivesIt)
{
    QTemporaryDir dir;
    // A short take and a long one: the duration must be right whether a few fragments or some
    // minutes of them come before the last.
    for (const double seconds : {3.5, 180.0}) {
        const QString path = dir.filePath(QStringLiteral("take-%1.mov").arg(seconds));
        ASSERT_TRUE(WBWriteTake(path, seconds));
        QString error;
        auto source = WBMovieSource::open(path, &error);
        ASSERT_NE(source, nullptr) << error.toStdString();
        EXPECT_EQ(source->sampleRate(), 22050);
        const WBMediaProbe probe = WBMediaProbe::probe(path);
        EXPECT_EQ(source->duration(), probe.durationSamples) << seconds;
        // The writer's file has no edit list: the encoder's priming frame counts.
        EXPECT_EQ(source->duration(), qint64(seconds * 22050) + 1024) << seconds;
    }
}

TEST(WBMovieSource, TakeStillBeingWrittenGivesTheFragmentsInTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("running.mov");
    // The writer has to stay alive and unfinished until both readers are through: finish() would
    // write the rest and leave an ordinary complete file.
    auto writer = WBWriteUnfinishedTake(path, 3.2);
    ASSERT_NE(writer, nullptr);
    auto source = WBMovieSource::open(path, nullptr);
    ASSERT_NE(source, nullptr);
    const WBMediaProbe probe = WBMediaProbe::probe(path);
    EXPECT_EQ(source->duration(), qint64(probe.samples.size()));
    // Of 3.2 s at least two whole seconds, 44100 samples, must have reached the file. The upper
    // limit is 70560 samples and one priming frame of 1024; what the writer still holds back may
    // be missing.
    EXPECT_GE(source->duration(), 2 * 22050);
    EXPECT_LE(source->duration(), qint64(3.2 * 22050) + 1024);
    writer->finish();
}

TEST(WBMovieSource, TakeCutOffInItsLastFragmentEndsWhereItsDataEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.mov");
    ASSERT_TRUE(WBWriteTake(path, 3.5));
    QFile file(path);
    // Multiplying before dividing keeps the integer result exact. Sixty percent of a 3.5 s take
    // drops its end, so less than 3 s, 66150 samples, may be left.
    ASSERT_TRUE(file.resize(file.size() * 6 / 10));
    auto source = WBMovieSource::open(path, nullptr);
    ASSERT_NE(source, nullptr);
    const WBMediaProbe probe = WBMediaProbe::probe(path);
    // One AAC frame of 1024 samples is the tolerance for how the two readers count the frame at
    // the cut.
    EXPECT_NEAR(double(source->duration()), double(probe.samples.size()), 1024);
    EXPECT_LT(source->duration(), 3 * 22050);
    // All of it can be read, and nothing after it.
    std::vector<float> samples(std::size_t(source->duration()) + 5000);
    // The buffer has 5000 samples more than the movie, so read has to give a short count and not
    // fill the rest or fail.
    EXPECT_EQ(source->read(0, samples.data(), qint64(samples.size())), source->duration());
}

TEST(WBMovieSource, TakeWithoutSamplesOpensWithDurationZero)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.mov");
    // This file has a complete movie header and no fragment. That is a valid movie of no length,
    // unlike the files refused in the next test.
    ASSERT_TRUE(WBWriteTakeWithoutSamples(path));
    QString error;
    auto source = WBMovieSource::open(path, &error);
    ASSERT_NE(source, nullptr) << error.toStdString();
    EXPECT_EQ(source->duration(), 0);
    float sample = 0;
    // Reading at the end gives 0 samples, which is not an error.
    EXPECT_EQ(source->read(0, &sample, 1), 0);
}

TEST(WBMovieSource, FileWithoutSoundIsRefusedWithAReason)
{
    QTemporaryDir dir;
    const QString text = dir.filePath("notes.mov");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("This is not a movie.\n");
    file.close();
    const QString zeros = dir.filePath("zeros.mov");
    QFile zeroFile(zeros);
    ASSERT_TRUE(zeroFile.open(QIODevice::WriteOnly));
    // Zeros reach the format detection as text does, but without a byte that any format could be
    // recognized by.
    zeroFile.write(QByteArray(4096, '\0'));
    zeroFile.close();
    const QString picture = dir.filePath("picture.mov");
    // A valid movie with only a video track: it opens as a container, so the refusal has to come
    // from the search for a sound track.
    ASSERT_TRUE(writeWithFfmpeg(picture, {"-i", "color=size=16x16:duration=1", "-c:v", "mjpeg"}));

    const QString notAMovie = QStringLiteral("The file is not a movie Warblet can play: ");
    // The whole message is compared, not a part of it. The endings for the missing file and for
    // the invalid data are the texts of the system and of libavutil, so they come out in these
    // words only where those libraries do not translate them.
    const struct
    {
        QString path;
        QString error;
    } cases[] = {
        {QStringLiteral("/nonexistent/take.mov"),
         QStringLiteral("The file cannot be read: No such file or directory")},
        {text, notAMovie + QStringLiteral("Invalid data found when processing input")},
        {zeros, notAMovie + QStringLiteral("Invalid data found when processing input")},
        {picture, notAMovie + QStringLiteral("it has no sound.")},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(WBMovieSource::open(c.path, &error), nullptr) << c.path.toStdString();
        EXPECT_EQ(error, c.error) << c.path.toStdString();
    }
}

namespace {

// One kind of file for the test below. The name becomes the last part of the test's name, so it
// must be unique and hold only letters, digits and underscores. make writes the file into the
// test's folder and returns its path, or an empty string on failure.
struct SourceFile
{
    const char* name;
    std::function<QString(const QTemporaryDir&)> make;
};

class WBMovieSourceFiles : public testing::TestWithParam<SourceFile>
{
};

} // namespace

TEST_P(WBMovieSourceFiles, ReadsWhatAStraightDecodeGivesFromAnyPositionInAnyOrder)
{
    QTemporaryDir dir;
    const QString path = GetParam().make(dir);
    ASSERT_FALSE(path.isEmpty());
    auto source = WBMovieSource::open(path, nullptr);
    ASSERT_NE(source, nullptr);
    const WBMediaProbe probe = WBMediaProbe::probe(path);
    // The fixed windows below reach up to sample 24528, so a shorter decode could not be compared.
    ASSERT_GT(probe.samples.size(), 30000u);
    // Where the probe finds no duration in the container, only the samples are compared.
    if (probe.durationSamples > 0) {
        EXPECT_EQ(source->duration(), probe.durationSamples);
    }
    // The window from 22528 - 1000 runs from 21528 to 24528 and so crosses 22528, which is 22 AAC
    // frames of 1024 samples. The last window ends where the shorter of decode and duration ends:
    // with 88200 samples in both, it starts at 85200.
    const std::size_t length = 3000;
    const std::size_t last =
        std::min(probe.samples.size(), std::size_t(source->duration())) - length;
    // Forwards from the start, a jump ahead, across a fragment's start, back, to the end.
    for (const std::size_t from :
         {std::size_t(0), std::size_t(3000), std::size_t(20000), std::size_t(22528) - 1000,
          std::size_t(1), last, std::size_t(9000), std::size_t(12000)}) {
        std::vector<float> samples(length);
        // One source serves all the windows, so each read starts from the decoder state the read
        // before it left behind. All windows lie inside the movie, so a short count is a failure.
        ASSERT_EQ(source->read(qint64(from), samples.data(), qint64(length)), qint64(length))
            << from;
        // Decoders that start again after a seek may differ from a straight run by a noise
        // far below what is heard (AAC's noise substitution).
        EXPECT_LT(largestDifference(samples, probe.samples, from), 0.005) << from;
    }
}

// The list covers containers with fragments, with an edit list and with neither, and codecs with
// and without loss.
INSTANTIATE_TEST_SUITE_P(
    Files, WBMovieSourceFiles,
    testing::Values(
        SourceFile{"RecorderTake",
                   [](const QTemporaryDir& dir) {
                       const QString path = dir.filePath("take.mov");
                       return WBWriteTake(path, 3.5) ? path : QString();
                   }},
        SourceFile{"FfmpegAacWithEditList",
                   [](const QTemporaryDir& dir) {
                       const QString path = dir.filePath("tone.m4a");
                       // This tone is made at 22050 Hz and not through encoded(), which works at
                       // 44100 Hz.
                       return writeWithFfmpeg(path, {"-i",
                                                     "sine=frequency=700:sample_rate=22050:"
                                                     "duration=2",
                                                     "-ac", "1", "-c:a", "aac"})
                                  ? path
                                  : QString();
                   }},
        SourceFile{"OggVorbis",
                   [](const QTemporaryDir& dir) { return encoded(dir, "tone.ogg", "libvorbis"); }},
        SourceFile{"Mp3",
                   [](const QTemporaryDir& dir) { return encoded(dir, "tone.mp3", "libmp3lame"); }},
        SourceFile{"Flac",
                   [](const QTemporaryDir& dir) { return encoded(dir, "tone.flac", "flac"); }},
        SourceFile{"Wave",
                   [](const QTemporaryDir& dir) { return encoded(dir, "tone.wav", "pcm_s16le"); }}),
    [](const testing::TestParamInfo<SourceFile>& info) { return std::string(info.param.name); });
