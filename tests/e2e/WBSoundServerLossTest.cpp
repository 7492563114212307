// The whole program loses its sound server during a take: the take stops and is kept, "Problem
// Recording" is shown, and once a new server runs the next take records and plays.

#include "WBMediaProbe.h"
#include "WBProgramRun.h"
#include "WBRecordedTake.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"
#include "WBTestSoundServer.h"

#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class WBSoundServerLossTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
    }

    bool call(const char* method)
    {
        return run.call(QString::fromLatin1(method)).type() == QDBusMessage::ReplyMessage;
    }

    WBTestHome home;
    // The program's own server, which the test stops and starts again.
    WBTestSoundServer server;
    WBProgramRun run;
};

} // namespace

TEST_F(WBSoundServerLossTest, TakeDuringWhichTheServerGoesIsKeptAndTheNextTakeRecordsAndPlays)
{
    ASSERT_TRUE(server.start());
    // The real-time microphone: a take is as long as the time it recorded.
    ASSERT_TRUE(server.pactl({"set-default-source", "mic"}));
    ASSERT_TRUE(run.start());
    ASSERT_FALSE(WBProgramRun::waitForWindow(QStringLiteral("^Warblet$")).isEmpty());

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(call("StartOrStopRecording"));
    const QString take = run.property(QStringLiteral("currentFilepath")).toString();
    ASSERT_TRUE(take.endsWith(QStringLiteral(".mov"))) << take.toStdString();
    ASSERT_TRUE(WBWaitForSound(take, 2.0));
    ASSERT_TRUE(server.stop());
    const double lostAfter = double(clock.elapsed()) / 1000.0;

    EXPECT_TRUE(QTest::qWaitFor(
        [] { return WBProgramRun::hasMappedWindow(QStringLiteral("Problem Recording")); },
        WBProgramRun::kReactionMs));
    EXPECT_TRUE(WBReadLog(home).contains("Problem Recording: Connection terminated"));
    const WBMediaProbe kept = WBMediaProbe::probe(take);
    ASSERT_TRUE(kept.opened) << take.toStdString();
    WBExpectRecorderFormat(kept);
    EXPECT_GT(kept.durationSeconds, 1.5);
    EXPECT_LT(kept.durationSeconds, lostAfter + 0.3);
    EXPECT_NEAR(kept.dominantFrequency(4096, 8192), 1000, 10);

    // The user answers the alert; a new server comes up with the same devices.
    const QString alert = WBProgramRun::windowId(QStringLiteral("^Problem Recording$"));
    ASSERT_FALSE(alert.isEmpty());
    ASSERT_TRUE(WBProgramRun::key(alert, QStringLiteral("Return")));
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return !WBProgramRun::hasMappedWindow(QStringLiteral("Problem Recording")); },
        WBProgramRun::kReactionMs));
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(server.pactl({"set-default-source", "mic"}));

    clock.restart();
    ASSERT_TRUE(call("StartOrStopRecording"));
    const QString next = run.property(QStringLiteral("currentFilepath")).toString();
    EXPECT_NE(next, take);
    ASSERT_TRUE(WBWaitForSound(next, 2.0));
    ASSERT_TRUE(call("StartOrStopRecording"));
    const double recorded = double(clock.elapsed()) / 1000.0;
    const WBMediaProbe probe = WBMediaProbe::probe(next);
    ASSERT_TRUE(probe.opened) << next.toStdString();
    WBExpectRecorderFormat(probe);
    EXPECT_GT(probe.durationSeconds, 1.9);
    EXPECT_LT(probe.durationSeconds, recorded + 0.3);
    EXPECT_NEAR(probe.dominantFrequency(4096, 8192), 1000, 10);

    // The take plays on the new server.
    const auto playing = [&] {
        QByteArray streams;
        return server.pactl({"list", "sink-inputs"}, &streams) &&
               streams.contains("application.name = \"Warblet\"");
    };
    ASSERT_TRUE(call("PlayOrPause"));
    EXPECT_TRUE(QTest::qWaitFor(playing, WBProgramRun::kReactionMs));

    // The server goes while the take plays: playing stops (and the program says so), and once
    // a server is back the next play opens a stream on it (a take still taken for playing
    // would pause instead).
    ASSERT_TRUE(server.stop());
    EXPECT_FALSE(WBProgramRun::waitForWindow(QStringLiteral("^Problem Playing$")).isEmpty());
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(call("PlayOrPause"));
    EXPECT_TRUE(QTest::qWaitFor(playing, WBProgramRun::kReactionMs));
    EXPECT_FALSE(WBProgramRun::hasMappedWindow(QStringLiteral("Problem Recording")));
    ASSERT_TRUE(run.quit());
}

TEST_F(WBSoundServerLossTest, WithoutASoundServerTheProgramSaysSoAndEnds)
{
    // No server behind the address: the delegate shows what the engine reports.
    QProcess& program = run.process();
    program.start(WBProgramRun::program());
    ASSERT_TRUE(program.waitForStarted());
    const QString alert =
        WBProgramRun::waitForWindow(QStringLiteral("^Could Not Create Audio Channel$"));
    ASSERT_FALSE(alert.isEmpty());
    // The alert waits for its answer.
    EXPECT_EQ(program.state(), QProcess::Running);
    ASSERT_TRUE(WBProgramRun::key(alert, QStringLiteral("Return")));
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
}
