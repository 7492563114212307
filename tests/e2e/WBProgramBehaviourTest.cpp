// The whole program as a user meets it: one instance with or without a session bus, actions
// only on a take, the menus of the taskbar mode, a script that records while it runs.

#include "WBLibraryRows.h"
#include "WBProgramRun.h"
#include "WBRecordedTake.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"

#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

class WBProgramBehaviourTest : public testing::Test
{
protected:
    WBTestHome home;
    WBProgramRun run;

    QString logFile() const { return home.file(".local/state/org.warblet.Warblet/warblet.log"); }

    void TearDown() override
    {
        if (HasFailure())
            std::printf("warblet.log:\n%s\n", WBReadFile(logFile()).constData());
    }

    void quit()
    {
        const QDBusMessage reply = run.call(QStringLiteral("Quit"));
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        ASSERT_TRUE(run.waitForExit());
        EXPECT_EQ(run.process().exitCode(), 0);
    }

    static QString waitForWindow(const QString& titlePattern)
    {
        return WBProgramRun::waitForWindow(titlePattern);
    }
    // The number of mapped windows whose title matches.
    static int mappedWindows(const QString& titlePattern)
    {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--name"), titlePattern});
        if (!search.waitForFinished(5000))
            return -1;
        return int(search.readAllStandardOutput().count('\n'));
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
    quit();
}

TEST_F(WBProgramBehaviourTest, ATakeThatCannotStartAnswersAtOnceAndSaysSoOnce)
{
    // A temporary folder under a plain file cannot be made, whoever runs the program.
    QFile blocker(home.file("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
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
    EXPECT_EQ(mappedWindows(QStringLiteral("Problem Creating Directory")), 1);
    const QString path = run.property(QStringLiteral("currentFilepath")).toString();
    EXPECT_TRUE(path.startsWith(QLatin1Char('/'))) << path.toStdString();
    EXPECT_FALSE(path.endsWith(QStringLiteral(".mov"))) << "nothing was recorded";
    EXPECT_TRUE(WBProgramRun::key(box, QStringLiteral("Return")));
    quit();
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
    quit();
}

TEST_F(WBProgramBehaviourTest, SettingsThatCannotBeReadAreSaidOnceAndLeftAlone)
{
    const QString settings = home.file(".config/Warblet/org.warblet.Warblet.plist");
    QDir().mkpath(QFileInfo(settings).absolutePath());
    static const char kGarbage[] = "\x01 not a property list \xff";
    const QByteArray garbage(kGarbage, sizeof kGarbage - 1);
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    ASSERT_TRUE(run.start());
    const QString box = waitForWindow(QStringLiteral("Settings Cannot Be Read"));
    ASSERT_FALSE(box.isEmpty());
    // The recorder's changes (its frame, the mode) would write the file: still one message.
    ASSERT_FALSE(WBRecordTake(run, 0.5).isEmpty());
    // Each call has had its answer, so a second message would be mapped by now.
    EXPECT_EQ(mappedWindows(QStringLiteral("Settings Cannot Be")), 1);
    EXPECT_TRUE(WBProgramRun::key(box, QStringLiteral("Return")));
    quit();
    EXPECT_EQ(WBReadFile(settings), garbage);
    EXPECT_TRUE(WBReadFile(logFile()).contains("Settings are not kept: cannot read"));
}

} // namespace
