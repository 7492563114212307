// The whole program while its launch waits on the crash-report window: every call over the bus
// is answered at once (refused, saying why), a second launch hands over and ends as it does
// otherwise, only one crash-report window comes up, and nothing refused meanwhile happens once
// the window is closed.

#include "WBProgramRun.h"
#include "WBProgramSettings.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"

#include <QDBusMessage>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

const QString kCrashWindow = QStringLiteral("^Crash Report$");

class WBLaunchWindowCallsProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The last report was long ago, and the program has crashed since.
        home.setVariable("EMAIL", QString());
        ASSERT_TRUE(WBWriteSettings(home, {{"WBCrashReporterLastCrashReportDate", 100.0}}));
        ASSERT_TRUE(WBWriteFile(
            home.file(".local/state/org.warblet.Warblet/CrashReporter/warblet.crash.log"),
            "Signal:        SIGSEGV (11)\n"));
    }

    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
        run.quitIfRunning();
    }

    WBTestHome home;
    WBProgramRun run;
};

struct Call
{
    QString method;
    QVariantList arguments;
};

TEST_F(WBLaunchWindowCallsProgramTest, CallsAreRefusedAtOnceAndASecondLaunchHandsOver)
{
    ASSERT_TRUE(run.start({QStringLiteral("-S")}));
    const QString window = WBProgramRun::waitForWindow(kCrashWindow);
    ASSERT_FALSE(window.isEmpty());

    // A second launch hands its reopen over to this one and ends as it does otherwise.
    QElapsedTimer handOver;
    handOver.start();
    EXPECT_EQ(WBProgramRun::runToEnd({}), 0);
    std::printf("the second launch ended after %lld ms\n", handOver.elapsed());

    // Each refusal says which window the launch waits on. The goal is a second at most; the
    // bound allows for a busy machine.
    const QList<Call> calls = {
        {QStringLiteral("StartOrStopRecording"), {}},
        {QStringLiteral("PlayOrPause"), {}},
        {QStringLiteral("Activate"), {}},
        {QStringLiteral("OpenURL"), {QStringLiteral("warblet-support://support@warblet.org")}}};
    for (const Call& call : calls) {
        QElapsedTimer clock;
        clock.start();
        const QDBusMessage reply = run.call(call.method, call.arguments);
        const qint64 answeredAfter = clock.elapsed();
        std::printf("%s answered after %lld ms\n", qPrintable(call.method), answeredAfter);
        EXPECT_LT(answeredAfter, 10000) << call.method.toStdString();
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << call.method.toStdString();
        EXPECT_EQ(reply.errorName(), QStringLiteral("org.warblet.Warblet.Error.Launching"))
            << call.method.toStdString();
        EXPECT_TRUE(reply.errorMessage().contains(QStringLiteral("\u201cCrash Report\u201d")))
            << reply.errorMessage().toStdString();
    }
    ASSERT_TRUE(WBProgramRun::waitForAnswer());
    EXPECT_EQ(WBProgramRun::windowIds(kCrashWindow).size(), 1);

    // Closed, the launch goes on: no second crash window, no take, no form from what was
    // refused.
    ASSERT_TRUE(WBProgramRun::key(window, QStringLiteral("Escape")));
    ASSERT_TRUE(WBProgramRun::waitUntilGone(kCrashWindow));
    ASSERT_TRUE(WBProgramRun::waitForAnswer());
    EXPECT_TRUE(WBProgramRun::windowIds(kCrashWindow).isEmpty());
    EXPECT_TRUE(WBProgramRun::windowId(QStringLiteral("^Email Support$")).isEmpty());
    EXPECT_EQ(run.captureStreams(), 0);

    // The launch is over: the same call acts.
    const QDBusMessage started = run.call(QStringLiteral("StartOrStopRecording"));
    EXPECT_EQ(started.type(), QDBusMessage::ReplyMessage) << started.errorMessage().toStdString();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return run.captureStreams() == 1; }, WBProgramRun::kReactionMs));
    EXPECT_EQ(run.call(QStringLiteral("StartOrStopRecording")).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(run.quit());
}

} // namespace
