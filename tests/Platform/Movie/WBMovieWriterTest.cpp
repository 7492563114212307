// Movie files written by the recorder, checked with libavformat.

#include "WBMovieWriter.h"
#include "WBMediaProbe.h"
#include "WBSmallDisk.h"

extern "C" {
#include <libavutil/error.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {
// The phase starts at 0 in every call, so pieces written one after another join smoothly only when
// they hold whole cycles.
std::vector<float> sine(double frequency, std::size_t frames)
{
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] = 0.5f * float(std::sin(2 * M_PI * frequency * double(i) / 22050));
    return samples;
}
} // namespace

TEST(WBMovieWriter, WritesOneAacLowComplexityTrackAt22050HzMono)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("take.mov");
    QString error;
    auto writer = WBMovieWriter::create(path, &error);
    ASSERT_NE(writer, nullptr) << error.toStdString();
    // Two seconds are 44100 samples. Pieces of 777 do not divide that: after 56 of them 588
    // samples are left, which is why the length is capped in the loop. Nor do they match the
    // encoder's frames of 1024, so the writer has to carry samples over from one call to the next.
    const std::vector<float> samples = sine(440, 2 * 22050);
    // Written in uneven pieces, as the encoder thread hands them over.
    for (std::size_t at = 0; at < samples.size(); at += 777)
        ASSERT_EQ(
            writer->write(samples.data() + at, std::min<std::size_t>(777, samples.size() - at)), 0);
    // The probe may read the file only after finish(), which writes the samples still held back.
    ASSERT_EQ(writer->finish(), 0);

    const WBMediaProbe probe = WBMediaProbe::probe(path);
    ASSERT_TRUE(probe.opened);
    WBExpectRecorderFormat(probe);
    // The encoder adds priming and fills up its last frame; a frame of 1024 samples lasts about
    // 0.05 s, so the tolerance has room for both.
    EXPECT_NEAR(probe.durationSeconds, 2.0, 0.1);
    // The window starts one second in, away from the encoder's start. 8192 samples at 22050 Hz
    // tell frequencies apart to about 2.7 Hz.
    EXPECT_NEAR(probe.dominantFrequency(22050, 8192), 440, 5);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first four bytes are the size of the box and are skipped. Then come the box type ftyp
    // and the brand qt, filled up with spaces to four characters.
    EXPECT_EQ(file.read(12).mid(4), QByteArray("ftypqt  "));
}

TEST(WBMovieWriter, FileLeftUnfinishedPlaysUpToItsLastFragment)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.mov");
    QString error;
    auto writer = WBMovieWriter::create(path, &error);
    ASSERT_NE(writer, nullptr);
    const std::vector<float> samples = sine(440, 3 * 22050 + 5000);
    ASSERT_EQ(writer->write(samples.data(), samples.size()), 0);
    // Read while the writer still holds the file open, as after a crash.
    const WBMediaProbe probe = WBMediaProbe::probe(path);
    ASSERT_TRUE(probe.opened);
    EXPECT_EQ(probe.codecName, "aac");
    // Of about 3.2 s written, the part after the last complete fragment is not in the file yet, so
    // only two seconds are asked for.
    EXPECT_GE(double(probe.samples.size()) / 22050, 2.0);
    writer->finish();
}

TEST(WBMovieWriter, SyncsEachFragmentToDiskAsItReachesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("synced.mov");
    QString error;
    auto writer = WBMovieWriter::create(path, &error);
    ASSERT_NE(writer, nullptr) << error.toStdString();
    // Ten seconds handed over a tenth of a second at a time, as the encoder thread does.
    const std::size_t piece = 2205;
    // A tenth of a second holds exactly 44 cycles of 440 Hz, so the same piece can be written
    // again and again without a jump in the tone.
    const std::vector<float> samples = sine(440, piece);
    std::vector<double> syncedAt; // seconds of audio written when a sync was made
    qint64 sizeAtLastSync = 0;
    for (int i = 0; i < 100; ++i) {
        // The count is compared around each write, so a sync is dated to the end of the piece that
        // caused it: the first write gives 2205 / 22050 = 0.1 s.
        const int before = writer->syncCount();
        ASSERT_EQ(writer->write(samples.data(), piece), 0);
        if (writer->syncCount() > before) {
            syncedAt.push_back(double((i + 1) * piece) / 22050);
            const qint64 size = QFileInfo(path).size();
            // A sync made before its fragment was handed to the file would find the size
            // unchanged.
            EXPECT_GT(size, sizeAtLastSync) << "each sync follows what reached the file";
            sizeAtLastSync = size;
        }
    }
    // The header at the first write, then one fragment a second.
    ASSERT_GE(syncedAt.size(), 10u);
    // Ten seconds give the header and at most ten fragments; the tenth may still be waiting for
    // finish().
    EXPECT_LE(syncedAt.size(), 11u);
    EXPECT_DOUBLE_EQ(syncedAt.front(), 0.1);
    // Starts at 2 because the step from the header to the first fragment is not the length of a
    // fragment. The steps are seen in tenths of a second, and fragments end on whole AAC frames:
    // 22 frames are 1.02 s, so a step may show as 1.1.
    for (std::size_t i = 2; i < syncedAt.size(); ++i)
        EXPECT_NEAR(syncedAt[i] - syncedAt[i - 1], 1.0, 0.15) << "sync " << i;
    ASSERT_EQ(writer->finish(), 0);
}

TEST(WBMovieWriter, AMovieWithoutASampleLeavesNoFileAndOneSampleIsAMovie)
{
    for (const std::size_t frames : {0u, 1u, 700u}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("short.mov");
        QString error;
        auto writer = WBMovieWriter::create(path, &error);
        ASSERT_NE(writer, nullptr) << error.toStdString();
        // One sample more than is written, so that data() is a valid pointer when frames is 0.
        const std::vector<float> samples = sine(440, frames + 1);
        ASSERT_EQ(writer->write(samples.data(), frames), 0);
        ASSERT_EQ(writer->finish(), 0);
        if (frames == 0) {
            EXPECT_FALSE(QFileInfo::exists(path));
            // The whole folder has to be empty, so a working file left beside the take would fail
            // here too.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                      QStringList());
            continue;
        }
        const WBMediaProbe probe = WBMediaProbe::probe(path);
        ASSERT_TRUE(probe.opened) << frames;
        EXPECT_EQ(probe.codecName, "aac");
        // The encoder works in whole frames of 1024 samples, so a short movie may decode to more
        // than was written, but never to less.
        EXPECT_GE(probe.samples.size(), frames);
    }
}

TEST(WBMovieWriter, FolderThatDoesNotExistIsReported)
{
    QString error;
    EXPECT_EQ(WBMovieWriter::create("/nonexistent-folder/take.mov", &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

TEST(WBMovieWriter, FullDiskIsReportedAsAnError)
{
    QString error;
    // Opening /dev/full works, but each write to it fails for lack of space. The error may show up
    // in create, in write or only in finish, depending on when the bytes are passed on, so each of
    // them is accepted here.
    auto writer = WBMovieWriter::create("/dev/full", &error);
    if (!writer) {
        EXPECT_FALSE(error.isEmpty());
        return;
    }
    const std::vector<float> samples = sine(440, 3 * 22050);
    int result = writer->write(samples.data(), samples.size());
    if (result == 0)
        result = writer->finish();
    EXPECT_LT(result, 0);
}

TEST(WBMovieWriter, ATakeWithoutASampleRemovesOnlyTheFileItMade)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("take.mov");
    QString error;
    auto writer = WBMovieWriter::create(path, &error);
    ASSERT_NE(writer, nullptr) << error.toStdString();
    // Another program puts its own file under the take's name meanwhile.
    ASSERT_TRUE(QFile::rename(path, dir.filePath("moved.mov")));
    // The rename moved the writer's file, which it still holds open, to another name. The path now
    // leads to a different file.
    QFile other(path);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("not the take");
    other.close();
    // Nothing was written, so finish() wants to remove its take. Going by the name alone it would
    // delete the other program's file.
    ASSERT_EQ(writer->finish(), 0);
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST(WBMovieWriter, TheFileIsMadeAtOnceAndTheMovieStartsWithTheFirstSamples)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("take.mov");
    QString error;
    auto writer = WBMovieWriter::create(path, &error);
    ASSERT_NE(writer, nullptr) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));
    // Creating the file at once reports a bad folder or a missing permission before any sound is
    // recorded; the movie header waits for samples.
    EXPECT_EQ(QFileInfo(path).size(), 0);
    const std::vector<float> samples = sine(440, 22050);
    ASSERT_EQ(writer->write(samples.data(), samples.size()), 0);
    EXPECT_GT(QFileInfo(path).size(), 0) << "the header is written with the first samples";
    ASSERT_EQ(writer->finish(), 0);
    const WBMediaProbe probe = WBMediaProbe::probe(path);
    ASSERT_TRUE(probe.opened);
    EXPECT_NEAR(probe.durationSeconds, 1.0, 0.1);
}

namespace {

// Takes what room is left on the file system of the folder.
void fillUp(const QString& folder)
{
    const int file = ::open(QFile::encodeName(folder + "/filler").constData(),
                            O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    // ASSERT_GE returns from this function only, not from the test that called it.
    ASSERT_GE(file, 0);
    const std::vector<char> block(4096, 'x');
    // A last block that fits only in part returns a positive count, and the loop goes on until
    // write fails, so no room is left over.
    while (::write(file, block.data(), block.size()) > 0) {
    }
    ::close(file);
}

// The cases differ in who fills the disk and when; the test derives from these fields which error
// path is taken and whether a file must remain.
struct FullDiskCase
{
    const char* name;
    qint64 diskBytes;
    // Seconds written before the disk is filled from outside; 0: the take fills it itself.
    int secondsBeforeFull;
    // Seconds the kept file plays at least; 0: no file is kept.
    double keptSeconds;
};

class WBMovieWriterFullDisk : public testing::TestWithParam<FullDiskCase>
{
};

} // namespace

// Whenever the disk fills, the file is cut back to its last whole fragment, so that every
// packet of it reads and decodes, and let go at once: deleting it gives its space back.
TEST_P(WBMovieWriterFullDisk, CutsTheFileBackToItsLastWholeFragmentAndLetsItGo)
{
    const FullDiskCase& c = GetParam();
    WBSmallDisk disk(c.diskBytes);
    // Where the system does not allow such a disk to be set up, the test is skipped and not
    // failed.
    if (!disk.failure().isEmpty())
        GTEST_SKIP() << "no small disk here: " << disk.failure().toStdString();
    // Measured before the take is made and compared again at the very end.
    const qint64 room = disk.freeBytes();
    const QString path = disk.file("take.mov");
    QString error;
    auto writer = WBMovieWriter::create(path, &error);
    ASSERT_NE(writer, nullptr) << error.toStdString();
    ASSERT_EQ(WBOpenDescriptorsOf(path), 1) << "the writer holds its file while it writes";
    // A tenth of a second at a time, as the encoder thread hands them over.
    const std::vector<float> piece = sine(440, 2205);
    int result = 0;
    // The limit of 600 pieces is one minute of sound and ends the loop if no error ever comes.
    // With secondsBeforeFull at 3, pieces 0 to 29 are written, the disk is filled at i = 30, and
    // finish() has to report the error.
    for (int i = 0; result == 0 && i < 600; ++i) {
        if (c.secondsBeforeFull > 0 && i == 10 * c.secondsBeforeFull) {
            fillUp(disk.path());
            result = writer->finish();
            break;
        }
        result = writer->write(piece.data(), piece.size());
    }
    ASSERT_NE(result, 0) << "the disk never filled";
    EXPECT_STREQ(writer->errorText(result), "No space left on device");
    // The file is let go with the error, and nothing more is written.
    EXPECT_EQ(WBOpenDescriptorsOf(path), 0);
    const qint64 size = QFileInfo(path).size();
    // After a failure the writer keeps its error: further calls return the same code and leave the
    // size as it is.
    EXPECT_EQ(writer->write(piece.data(), piece.size()), result);
    EXPECT_EQ(writer->finish(), result);
    EXPECT_EQ(QFileInfo(path).size(), size);

    if (c.keptSeconds == 0) {
        EXPECT_FALSE(QFileInfo::exists(path));
    } else {
        const WBMediaProbe probe = WBMediaProbe::probe(path);
        ASSERT_TRUE(probe.opened);
        WBExpectRecorderFormat(probe);
        // Reading has to stop at the regular end of the file. A fragment cut in the middle would
        // end in another error or in packets that do not decode.
        EXPECT_EQ(probe.readEnd, AVERROR_EOF) << "the file ends in a whole fragment";
        EXPECT_EQ(probe.decodeErrors, 0);
        const double decoded = double(probe.samples.size()) / 22050;
        EXPECT_GE(decoded, c.keptSeconds);
        // The duration stated by the container must match what really decodes, so a fragment that
        // was cut away may not be counted.
        EXPECT_NEAR(probe.durationSeconds, decoded, 0.1);
        // The last 8192 samples must still be the tone, which shows that the end of the kept file
        // holds real sound.
        EXPECT_NEAR(probe.dominantFrequency(probe.samples.size() - 8192, 8192), 440, 5);
    }
    writer.reset();
    QFile::remove(path);
    // Only one case makes a filler; in the others this call fails and nothing depends on it.
    QFile::remove(disk.file("filler"));
    // Space is freed only when a deleted file has no open descriptor left, so this also shows that
    // no one holds the take.
    EXPECT_EQ(disk.freeBytes(), room) << "the space came back";
}

// At the stop after 3 s the last fragment still waits for finish(), so 2 s are asked for. 4096
// bytes do not hold even one fragment, so no file may remain.
INSTANTIATE_TEST_SUITE_P(Cases, WBMovieWriterFullDisk,
                         testing::Values(FullDiskCase{"FillingWhileWriting", 128 * 1024, 0, 10.0},
                                         FullDiskCase{"FullAtTheStop", 128 * 1024, 3, 2.0},
                                         FullDiskCase{"NoRoomForOneFragment", 4096, 0, 0.0}),
                         [](const testing::TestParamInfo<FullDiskCase>& info) {
                             return std::string(info.param.name);
                         });
