// Recordings through the test environment's PulseAudio server, checked with libavformat.

#include "WBLv2EffectUnit.h"
#include "WBMediaProbe.h"
#include "WBMovie.h"
#include "WBPropertyList.h"
#include "WBPulseBackend.h"
#include "WBRecordingFixture.h"
#include "WBSpawnedProgram.h"
#include "WBTestSoundServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <csignal>

namespace {

const QString kEffects = QStringLiteral(WB_TEST_SOURCE_DIR "/Resources/effects.plist");

class WBRecordingIntegrationTest : public WBRecordingFixture
{
protected:
    void SetUp() override
    {
        WBRecordingFixture::SetUp();
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("PULSE_SERVER")) << "run inside scripts/test-env";
        backend = WBPulseBackend::connect();
        ASSERT_NE(backend, nullptr);
        defaults->setObject("selectedRecordingDeviceUID", "mic");
        manager = std::make_unique<WBRecordingManager>(backend.get(), lv2, *defaults, kEffects);
        path = home.file("Recordings/take.mov");
    }
    void TearDown() override
    {
        manager.reset();
        WBRecordingFixture::TearDown();
    }

    // Records for at least the time, in the running event loop, then stops; the seconds from
    // the start's return to the stop as they really passed, which on a busy machine is longer.
    // The span is the take's length, so it is waited for as such.
    double record(int milliseconds)
    {
        if (!manager->startNewRecordingToFilePath(path)) {
            ADD_FAILURE() << "the take did not start";
            return 0;
        }
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(milliseconds);
        const double recordedSeconds = double(clock.elapsed()) / 1000.0;
        manager->stopRecording();
        return recordedSeconds;
    }

    std::unique_ptr<WBPulseBackend> backend;
    WBLv2EffectUnitFactory lv2{22050};
    std::unique_ptr<WBRecordingManager> manager;
    QString path;
};

} // namespace

TEST_F(WBRecordingIntegrationTest, TwoSecondsWithoutEffectGiveAnAacTakeOfTwoSeconds)
{
    const double recordedSeconds = record(2000);
    EXPECT_EQ(manager->overflowCount(), 0u);
    const WBMediaProbe probe = WBMediaProbe::probe(path);
    ASSERT_TRUE(probe.opened);
    WBExpectRecorderFormat(probe);
    EXPECT_NEAR(probe.durationSeconds, recordedSeconds, 0.25);
    EXPECT_NEAR(double(probe.samples.size()) / 22050, recordedSeconds, 0.25);
    EXPECT_NEAR(probe.dominantFrequency(11025, 8192), 1000, 10);
}

TEST_F(WBRecordingIntegrationTest, PitchEffectMovesTheToneAsThePresetSays)
{
    const QVariantMap helium = WBPropertyList::readFile(kEffects).toList().at(1).toMap();
    const double semitones =
        helium["malePresets"].toList().at(0).toMap()["controls"].toMap()["semitones"].toDouble();
    defaults->setObject("gender", 1);
    manager->selectEffect(1);
    record(1800);
    EXPECT_EQ(manager->effectUnitCount(), 1);
    const WBMediaProbe probe = WBMediaProbe::probe(path);
    ASSERT_TRUE(probe.opened);
    ASSERT_GT(probe.samples.size(), 22050u);
    EXPECT_NEAR(probe.dominantFrequency(probe.samples.size() - 8192 - 2000, 8192),
                1000 * std::pow(2.0, semitones / 12), 25);
}

TEST_F(WBRecordingIntegrationTest, PausedTimeIsLeftOutOfTheTake)
{
    // The take covers the time really recorded, however long the waits took on a busy machine;
    // the spans are the parts of the take.
    ASSERT_TRUE(manager->startNewRecordingToFilePath(path));
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(800);
    manager->pauseRecording();
    double recordedSeconds = double(clock.restart()) / 1000.0;
    QTest::qWait(1000);
    manager->unpauseRecording();
    const double pausedSeconds = double(clock.restart()) / 1000.0;
    QTest::qWait(800);
    recordedSeconds += double(clock.elapsed()) / 1000.0;
    manager->stopRecording();
    const WBMediaProbe probe = WBMediaProbe::probe(path);
    ASSERT_TRUE(probe.opened);
    EXPECT_NEAR(probe.durationSeconds, recordedSeconds, 0.3) << "paused " << pausedSeconds << " s";
}

TEST_F(WBRecordingIntegrationTest, ChangingTheEffectDuringARecordingLosesNoAudio)
{
    ASSERT_TRUE(manager->startNewRecordingToFilePath(path));
    QElapsedTimer clock;
    clock.start();
    // Each effect for a part of the take.
    for (int effect : {3, 4, -1, 2, 5}) {
        QTest::qWait(300);
        manager->selectEffect(effect);
    }
    QTest::qWait(300);
    // Building the effects takes time of its own (more under the sanitizers); the take must
    // cover all of it.
    const double recordedSeconds = double(clock.elapsed()) / 1000.0;
    manager->stopRecording();
    const WBMediaProbe probe = WBMediaProbe::probe(path);
    ASSERT_TRUE(probe.opened);
    EXPECT_NEAR(probe.durationSeconds, recordedSeconds, 0.3);
}

TEST_F(WBRecordingIntegrationTest, RapidTakesEachHoldTheirSoundOrLeaveNoFile)
{
    QSignalSpy failed(manager.get(), &WBRecordingManager::takeFailed);
    int kept = 0;
    for (int take = 0; take < 40; ++take) {
        const QString file = home.file(QStringLiteral("Rapid/%1.mov").arg(take));
        ASSERT_TRUE(manager->startNewRecordingToFilePath(file));
        // The take's length, 0 to 95 ms.
        QTest::qWait(take % 20 * 5);
        manager->stopRecording();
        if (!QFileInfo::exists(file))
            continue;
        ++kept;
        const WBMediaProbe probe = WBMediaProbe::probe(file);
        ASSERT_TRUE(probe.opened) << "take " << take;
        EXPECT_EQ(probe.codecName, "aac") << "take " << take;
        EXPECT_GT(probe.samples.size(), 0u) << "take " << take;
    }
    // Every take without a file said why.
    EXPECT_EQ(failed.size(), 40 - kept);
    for (const QList<QVariant>& said : failed)
        EXPECT_EQ(said.at(0).value<WBRecordingFailure>().title, "Nothing Was Recorded");
    EXPECT_GT(kept, 0) << "takes of up to 95 ms: most get sound";
}

TEST_F(WBRecordingIntegrationTest, PowerLevelOfTheSineSource)
{
    manager->selectRecordDeviceWithUID("sine");
    manager->startPreview();
    ASSERT_EQ(defaults->stringForKey("selectedRecordingDeviceUID"), "sine");
    WBPowerLevel level;
    // The sine source delivers in bursts of up to 2 s.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            level = manager->powerLevel();
            return level.average != WBPowerLevel::kUnreadable;
        },
        10000));
    EXPECT_NEAR(level.average, -9.03, 0.3);
    EXPECT_NEAR(level.peak, -6.02, 0.3);
}

TEST_F(WBRecordingIntegrationTest, MonitoringPlaysTheInputOnThePreviewDevice)
{
    defaults->setObject("feedbackVolume", 1.0);
    manager->selectPreviewDeviceWithUID("nullsink");
    EXPECT_EQ(defaults->stringForKey("selectedPreviewDeviceUID"), "nullsink");
    EXPECT_FLOAT_EQ(manager->feedbackGain(), 1.0f);
    record(500);
    EXPECT_EQ(manager->overflowCount(), 0u);
}

TEST_F(WBRecordingIntegrationTest, KilledRecorderLeavesAPlayableTakeUpToItsLastSecond)
{
    manager.reset();
    WBSpawnedProgram helper;
    // The helper records from before it says so until it is killed: at most as long as it ran.
    QElapsedTimer lifetime;
    lifetime.start();
    ASSERT_TRUE(helper.start(QStringLiteral(WB_KILL_HELPER), {path}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return helper.output().contains("recording\n"); }, 5000))
        << helper.output().toStdString();
    QElapsedTimer clock;
    clock.start();
    // A take of 2.6 s or, on a busy machine, a little more.
    QTest::qWait(2600);
    const double recordedSeconds = double(clock.elapsed()) / 1000.0;
    const double ranSeconds = double(lifetime.elapsed()) / 1000.0;
    helper.stop(SIGKILL);
    const WBMediaProbe probe = WBMediaProbe::probe(path);
    ASSERT_TRUE(probe.opened);
    EXPECT_EQ(probe.codecName, "aac");
    const double kept = double(probe.samples.size()) / 22050;
    EXPECT_GE(kept, recordedSeconds - 1.2) << "recorded " << recordedSeconds << " s";
    EXPECT_LE(kept, ranSeconds + 0.2) << "ran " << ranSeconds << " s";
}

TEST_F(WBRecordingIntegrationTest, ATakeIsSyncedAboutEverySecondByTheEncoderNeverTheAudioThread)
{
    manager.reset();
    const QString trace = home.file("syncs.trace");
    WBSpawnedProgram strace;
    // Stopped only at the calls traced, so that tracing slows the recorder little.
    ASSERT_TRUE(strace.start(QStringLiteral("strace"),
                             {"-f", "--seccomp-bpf", "-qq", "-tt", "-e", "trace=fsync,fdatasync",
                              "-o", trace, QStringLiteral(WB_KILL_HELPER), path}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return strace.output().contains("recording\n"); }, 10000))
        << strace.output().toStdString();
    const QRegularExpressionMatch said =
        QRegularExpression(QStringLiteral("pid (\\d+)")).match(QString::fromUtf8(strace.output()));
    ASSERT_TRUE(said.hasMatch());
    const QString pid = said.captured(1);
    QElapsedTimer clock;
    clock.start();
    // A take of ten seconds or, on a busy machine, a little more.
    QTest::qWait(10000);
    QMap<QString, QString> threadNames;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            threadNames[task] = QString::fromUtf8(comm.readAll()).trimmed();
    }
    ::kill(pid_t(pid.toInt()), SIGKILL);
    const double recordedSeconds = double(clock.elapsed()) / 1000.0;
    strace.waitForExit();
    ASSERT_TRUE(threadNames.values().contains("threaded-ml")) << "the audio thread was there";

    QFile lines(trace);
    ASSERT_TRUE(lines.open(QIODevice::ReadOnly));
    // "<thread> <hh:mm:ss.micro> fdatasync(<fd>..." for each call, finished or not. The take's
    // data is synced with fdatasync; fsync syncs folders, and the settings file at the start.
    const QRegularExpression call(QStringLiteral("^(\\d+)\\s+\\S+ (fsync|fdatasync)\\("));
    QStringList dataSyncers, syncers;
    const QByteArray traced = lines.readAll();
    for (const QByteArray& line : traced.split('\n')) {
        const QRegularExpressionMatch m = call.match(QString::fromUtf8(line));
        if (!m.hasMatch())
            continue;
        const QString thread = threadNames.value(m.captured(1), m.captured(1));
        syncers << thread;
        if (m.captured(2) == QLatin1String("fdatasync"))
            dataSyncers << thread;
    }
    EXPECT_FALSE(syncers.contains(QStringLiteral("threaded-ml"))) << traced.toStdString();
    EXPECT_EQ(dataSyncers.filter(QStringLiteral("wb-encoder")).size(), dataSyncers.size())
        << traced.toStdString();
    // One sync for the movie's header and one for each second of sound written after it. They
    // are counted against the sound the file holds, not the time the take ran: a busy machine
    // stretches the time between two.
    const WBMediaProbe probe = WBMediaProbe::probe(path);
    ASSERT_TRUE(probe.opened);
    const double kept = double(probe.samples.size()) / 22050;
    ASSERT_GE(kept, recordedSeconds / 2) << "recorded " << recordedSeconds << " s";
    EXPECT_GE(double(dataSyncers.size()), std::floor(kept)) << traced.toStdString();
    EXPECT_LE(double(dataSyncers.size()), kept + 2) << traced.toStdString();
}

TEST_F(WBRecordingIntegrationTest, LostServerStopsTheTakeKeepsItAndTheNextTakeConnectsAgain)
{
    manager.reset();
    WBTestSoundServer server;
    ASSERT_TRUE(server.start());
    std::unique_ptr<WBPulseBackend> own = WBPulseBackend::connect();
    ASSERT_NE(own, nullptr);
    auto engine = std::make_unique<WBRecordingManager>(own.get(), lv2, *defaults, kEffects);
    QSignalSpy failed(engine.get(), &WBRecordingManager::takeFailed);
    mPosted.clear();

    ASSERT_TRUE(engine->startNewRecordingToFilePath(path));
    QElapsedTimer clock;
    clock.start();
    // A take of 1.5 s, or more on a busy machine, before the server goes.
    QTest::qWait(1500);
    const double lostFrom = double(clock.elapsed()) / 1000.0;
    ASSERT_TRUE(server.stop());
    const double lostAfter = double(clock.elapsed()) / 1000.0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine->isRecording(); }, 10000));
    EXPECT_EQ(posted(kWBDidStopRecordingNotification), 1);
    ASSERT_EQ(failed.size(), 1);
    const auto failure = failed.at(0).at(0).value<WBRecordingFailure>();
    EXPECT_EQ(failure.title, "Problem Recording");
    EXPECT_EQ(failure.message, "Connection terminated");
    WBMediaProbe probe = WBMediaProbe::probe(path);
    ASSERT_TRUE(probe.opened);
    WBExpectRecorderFormat(probe);
    EXPECT_GT(probe.durationSeconds, lostFrom - 0.3);
    EXPECT_LT(probe.durationSeconds, lostAfter + 0.2);
    EXPECT_NEAR(probe.dominantFrequency(2048, 8192), 1000, 10);

    // The server is back: the take plays on it, and the next take connects again.
    ASSERT_TRUE(server.start());
    QString error;
    std::unique_ptr<WBMovie> movie = WBMovie::open(path, &error, own.get());
    ASSERT_NE(movie, nullptr) << error.toStdString();
    movie->play();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return movie->currentTime() > movie->timeScale() / 2; }, 10000));
    movie.reset();
    const QString next = home.file("Recordings/next.mov");
    ASSERT_TRUE(engine->startNewRecordingToFilePath(next));
    clock.restart();
    // A take of a second, or more on a busy machine.
    QTest::qWait(1000);
    const double nextSeconds = double(clock.elapsed()) / 1000.0;
    engine->stopRecording();
    EXPECT_EQ(failed.size(), 1);
    probe = WBMediaProbe::probe(next);
    ASSERT_TRUE(probe.opened);
    EXPECT_NEAR(probe.durationSeconds, nextSeconds, 0.25);
}

TEST_F(WBRecordingIntegrationTest, ADeviceSwitchDuringATakeKeepsItWholeAndComesAfter)
{
    manager->startPreview();
    ASSERT_TRUE(manager->startNewRecordingToFilePath(path));
    QElapsedTimer clock;
    clock.start();
    // The take's two halves, before the switch is asked for and after.
    QTest::qWait(800);
    manager->selectRecordDeviceWithUID("sine");
    manager->selectPreviewDeviceWithUID("nullsink");
    EXPECT_TRUE(manager->isRecording());
    QTest::qWait(800);
    const double recordedSeconds = double(clock.elapsed()) / 1000.0;
    manager->stopRecording();
    const WBMediaProbe probe = WBMediaProbe::probe(path);
    ASSERT_TRUE(probe.opened);
    EXPECT_NEAR(probe.durationSeconds, recordedSeconds, 0.25);
    // The microphone's tone to the end: the switch waited for the take.
    ASSERT_GT(probe.samples.size(), 8192u + 2000u);
    EXPECT_NEAR(probe.dominantFrequency(probe.samples.size() - 8192 - 1000, 8192), 1000, 10);
    EXPECT_EQ(manager->recordDeviceUID(), "sine");
    EXPECT_EQ(manager->previewDeviceUID(), "nullsink");
}
