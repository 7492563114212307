// The whole program as a user meets it: one instance with or without a session bus, actions
// only on a take, the menus of the taskbar mode, a script that records while it runs.

#include "WBLibraryRows.h"
#include "WBProgramRun.h"
#include "WBRecordedTake.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"

#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class WBProgramBehaviourTest : public testing::Test
{
protected:
    WBTestHome home;
    WBProgramRun run;

    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
    }

    static QString waitForWindow(const QString& titlePattern)
    {
        return WBProgramRun::waitForWindow(titlePattern);
    }
};

TEST_F(WBProgramBehaviourTest, TheMicrophoneIsOpenOnlyWhileTheRecorderIsUp)
{
    // Launched (it answers on the bus), hidden.
    ASSERT_TRUE(run.start({QStringLiteral("-S")}));
    EXPECT_EQ(run.captureStreams(), 0) << "started hidden, in the tray";

    ASSERT_EQ(run.call(QStringLiteral("Activate")).type(), QDBusMessage::ReplyMessage);
    const QString window = waitForWindow(QStringLiteral("^Warblet$"));
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return run.captureStreams() == 1; }, WBProgramRun::kReactionMs))
        << "the window's level meter previews the input";

    // Closed through File > Close: the preview ends with the window.
    ASSERT_TRUE(WBProgramRun::key(window, QStringLiteral("ctrl+w")));
    EXPECT_TRUE(WBProgramRun::waitUntilGone(QStringLiteral("^Warblet$")));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return run.captureStreams() == 0; }, WBProgramRun::kReactionMs));

    // A take opens its own stream and closes it at its end; a stop does not restart the
    // preview.
    ASSERT_EQ(run.call(QStringLiteral("StartOrStopRecording")).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return run.captureStreams() == 1; }, WBProgramRun::kReactionMs));
    ASSERT_EQ(run.call(QStringLiteral("StartOrStopRecording")).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return run.captureStreams() == 0; }, WBProgramRun::kReactionMs));
    EXPECT_TRUE(run.quit());
}

TEST_F(WBProgramBehaviourTest, ATakeThatCannotStartAnswersAtOnceAndSaysSoOnce)
{
    // A temporary folder under a plain file cannot be made, whoever runs the program.
    ASSERT_TRUE(WBWriteFile(home.file("blocker"), QByteArray()));
    home.setVariable("TMPDIR", home.file("blocker/tmp"));
    ASSERT_TRUE(run.start());
    ASSERT_FALSE(waitForWindow(QStringLiteral("^Warblet$")).isEmpty());
    QString box;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        const QDBusMessage reply = run.call(QStringLiteral("StartOrStopRecording"));
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // Answered at once, not held until someone answers the message.
        EXPECT_LT(clock.elapsed(), WBProgramRun::kReactionMs / 3) << "call " << i;
        // The next calls come while the first one's message is up.
        if (i == 0) {
            box = waitForWindow(QStringLiteral("Problem Creating Directory"));
            ASSERT_FALSE(box.isEmpty());
        }
    }
    // Each call has had its answer, so a second message would be mapped by now.
    EXPECT_EQ(WBProgramRun::windowIds(QStringLiteral("Problem Creating Directory")).size(), 1);
    const QString path = run.property(QStringLiteral("currentFilepath")).toString();
    EXPECT_TRUE(path.startsWith(QLatin1Char('/'))) << path.toStdString();
    EXPECT_FALSE(path.endsWith(QStringLiteral(".mov"))) << "nothing was recorded";
    EXPECT_TRUE(WBProgramRun::key(box, QStringLiteral("Return")));
    EXPECT_TRUE(run.quit());
}

TEST_F(WBProgramBehaviourTest, ASecondInstanceWithoutABusLeavesTheLibraryAlone)
{
    ASSERT_TRUE(run.start({QStringLiteral("-S")}));
    const QString mainStore = home.file(".local/share/Warblet/Warblet.xml");
    const QString notesStore = home.file("Music/Warblet/Warblet Library.dat");
    // Launched: the stores are open and the system folder is in.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return WBCountRows(notesStore,
                               "SELECT COUNT(*) FROM Folder WHERE type = 'newRecordings'") == 1;
        },
        WBProgramRun::kReactionMs));
    const QByteArray mainBytes = WBReadFile(mainStore);
    const QByteArray notesBytes = WBReadFile(notesStore);

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + home.file("no-bus-here"));
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(WBProgramRun::program(), {});
    ASSERT_TRUE(second.waitForStarted());
    const QString box = waitForWindow(QStringLiteral("Warblet Is Already Running"));
    ASSERT_FALSE(box.isEmpty()) << "the second instance did not say it";
    EXPECT_TRUE(WBProgramRun::key(box, QStringLiteral("Return")));
    ASSERT_TRUE(second.waitForFinished(8000));
    EXPECT_EQ(second.exitCode(), 1);

    EXPECT_EQ(WBReadFile(mainStore), mainBytes);
    EXPECT_EQ(WBReadFile(notesStore), notesBytes);
    EXPECT_EQ(run.process().state(), QProcess::Running);
    EXPECT_TRUE(run.quit());
}

TEST_F(WBProgramBehaviourTest, SettingsThatCannotBeReadAreSaidOnceAndLeftAlone)
{
    const QString settings = home.file(".config/Warblet/org.warblet.Warblet.plist");
    static const char kGarbage[] = "\x01 not a property list \xff";
    const QByteArray garbage(kGarbage, sizeof kGarbage - 1);
    ASSERT_TRUE(WBWriteFile(settings, garbage));
    ASSERT_TRUE(run.start());
    const QString box = waitForWindow(QStringLiteral("Settings Cannot Be Read"));
    ASSERT_FALSE(box.isEmpty());
    // The recorder's changes (its frame, the mode) would write the file: still one message.
    ASSERT_FALSE(WBRecordTake(run, 0.5).isEmpty());
    // Each call has had its answer, so a second message would be mapped by now.
    EXPECT_EQ(WBProgramRun::windowIds(QStringLiteral("Settings Cannot Be")).size(), 1);
    EXPECT_TRUE(WBProgramRun::key(box, QStringLiteral("Return")));
    EXPECT_TRUE(run.quit());
    EXPECT_EQ(WBReadFile(settings), garbage);
    EXPECT_TRUE(WBReadLog(home).contains("Settings are not kept: cannot read"));
}

} // namespace
