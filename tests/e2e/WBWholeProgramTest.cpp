// The whole program: start-up, single instance, recording and quitting through the session bus.

#include "WBLibraryRows.h"
#include "WBMediaProbe.h"
#include "WBProgramRun.h"
#include "WBProgramSettings.h"
#include "WBRecordedTake.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"

#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

class WBWholeProgramTest : public testing::Test
{
protected:
    WBTestHome home;
    WBProgramRun run;

    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
    }

    // Takes come from the real-time "mic": the default "sine" source sends its sound in bursts
    // of two seconds, and a shorter take may get none.
    void recordFromTheMic()
    {
        ASSERT_TRUE(WBWriteSettings(home, {{"selectedRecordingDeviceUID", QStringLiteral("mic")}}));
    }
    // The X id of the recorder window once it is mapped; empty when it does not come.
    static QString recorderWindow()
    {
        return WBProgramRun::waitForWindow(QStringLiteral("^Warblet$"));
    }
};

} // namespace

TEST_F(WBWholeProgramTest, FirstLaunchOpensTheLibraryAndShowsTheRecorder)
{
    ASSERT_TRUE(run.start());
    EXPECT_TRUE(
        QTest::qWaitFor([] { return WBProgramRun::hasMappedWindow(QStringLiteral("Warblet")); },
                        WBProgramRun::kReactionMs));
    EXPECT_TRUE(WBReadLog(home).contains("INFO -- Starting"));
    EXPECT_TRUE(QFileInfo::exists(home.file(".local/share/Warblet/Warblet.xml")));
    const QString library = home.file("Music/Warblet/Warblet Library.dat");
    ASSERT_TRUE(QFileInfo::exists(library));
    // The system folder is made once the window is up.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return WBCountRows(library,
                               "SELECT COUNT(*) FROM Folder WHERE type = 'newRecordings'") == 1;
        },
        WBProgramRun::kReactionMs));
    EXPECT_TRUE(run.quit());
}

TEST_F(WBWholeProgramTest, ACallMadeAsSoonAsTheNameIsOwnedIsAnsweredAndActedOn)
{
    recordFromTheMic();
    // The name is owned before the window maps and before the rest of the launch is done.
    ASSERT_TRUE(run.startUntilNamed());
    const QDBusMessage started = run.call(QStringLiteral("StartOrStopRecording"));
    ASSERT_EQ(started.type(), QDBusMessage::ReplyMessage) << started.errorMessage().toStdString();
    QString take;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            take = run.property(QStringLiteral("currentFilepath")).toString();
            return take.endsWith(QStringLiteral(".mov"));
        },
        WBProgramRun::kReactionMs));
    ASSERT_TRUE(WBWaitForSound(take, 1.5));
    ASSERT_EQ(run.call(QStringLiteral("StartOrStopRecording")).type(), QDBusMessage::ReplyMessage);
    const WBMediaProbe probe = WBMediaProbe::probe(take);
    ASSERT_TRUE(probe.opened) << take.toStdString();
    EXPECT_GT(probe.durationSeconds, 1.0);
    // The launch went on to its end meanwhile.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return WBCountRows(home.file("Music/Warblet/Warblet Library.dat"),
                               "SELECT COUNT(*) FROM Folder WHERE type = 'newRecordings'") == 1;
        },
        WBProgramRun::kReactionMs));
    EXPECT_TRUE(run.quit());
}

TEST_F(WBWholeProgramTest, HiddenRecorderShowsWhenASecondLaunchHandsOver)
{
    // Launched (it answers on the bus) without its window.
    ASSERT_TRUE(run.start({QStringLiteral("-S")}));
    EXPECT_FALSE(WBProgramRun::hasMappedWindow(QStringLiteral("Warblet")));
    EXPECT_EQ(WBProgramRun::runToEnd({}), 0);
    EXPECT_TRUE(
        QTest::qWaitFor([] { return WBProgramRun::hasMappedWindow(QStringLiteral("Warblet")); },
                        WBProgramRun::kReactionMs));
    EXPECT_EQ(run.process().state(), QProcess::Running);
    EXPECT_TRUE(run.quit());
}

TEST_F(WBWholeProgramTest, RecordsOverTheBusWithTheWindowClosed)
{
    ASSERT_TRUE(run.start({QStringLiteral("-S")}));
    const QString before = run.property(QStringLiteral("currentFilepath")).toString();
    EXPECT_TRUE(before.endsWith(QStringLiteral("alarm-clock-elapsed.oga"))) << before.toStdString();

    const QString take = WBRecordTake(run, 1.0);
    ASSERT_FALSE(take.isEmpty());
    EXPECT_EQ(run.property(QStringLiteral("currentFilepath")).toString(), take);
    EXPECT_TRUE(take.startsWith(QDir::tempPath() + QStringLiteral("/WL-"))) << take.toStdString();
    EXPECT_TRUE(take.endsWith(QStringLiteral(".mov")));
    EXPECT_EQ(run.property(QStringLiteral("currentFileURL")).toString(),
              QUrl::fromLocalFile(take).toString(QUrl::FullyEncoded));
    const WBMediaProbe probe = WBMediaProbe::probe(take);
    ASSERT_TRUE(probe.opened) << take.toStdString();
    WBExpectRecorderFormat(probe);
    EXPECT_GT(probe.durationSeconds, 0.5);
    EXPECT_TRUE(run.quit());
}

TEST_F(WBWholeProgramTest, ClickOnRecordStartsAndStopsATake)
{
    ASSERT_TRUE(run.start());
    const QString window = recorderWindow();
    ASSERT_FALSE(window.isEmpty());
    // The record button: the first control of the band below the menu bar. A window is laid
    // out before it is mapped, and it takes the click after its mapping.
    ASSERT_TRUE(WBProgramRun::click(window, 29, 47));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return run.property(QStringLiteral("currentFilepath"))
                .toString()
                .endsWith(QStringLiteral(".mov"));
        },
        WBProgramRun::kReactionMs));
    const QString take = run.property(QStringLiteral("currentFilepath")).toString();
    ASSERT_TRUE(WBWaitForSound(take, 1.0));
    ASSERT_TRUE(WBProgramRun::click(window, 29, 47));
    ASSERT_TRUE(QTest::qWaitFor([&] { return WBMediaProbe::probe(take).durationSeconds > 0.5; },
                                WBProgramRun::kReactionMs))
        << take.toStdString();
    EXPECT_EQ(WBMediaProbe::probe(take).codecName, QStringLiteral("aac"));
    EXPECT_TRUE(run.quit());
}

TEST_F(WBWholeProgramTest, BuiltInActionsWorkOnTheTakeFromTheRecorderWindow)
{
    // A stand-in mail program first on PATH records its arguments and, as a mail client does,
    // stays until it is closed: here, when the test is done.
    ASSERT_TRUE(WBWriteScript(home.file("bin/xdg-email"),
                              "#!/bin/sh\n"
                              "echo $$ > \"$HOME/xdg-email.pid\"\n"
                              "printf '%s\\n' \"$@\" > \"$HOME/xdg-email.part\"\n"
                              "mv \"$HOME/xdg-email.part\" \"$HOME/xdg-email.args\"\n"
                              "while [ ! -e \"$HOME/xdg-email.close\" ]; do sleep 0.05; done\n"));
    home.setVariable("PATH", home.file("bin") + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    recordFromTheMic();

    ASSERT_TRUE(run.start());
    const QString window = recorderWindow();
    ASSERT_FALSE(window.isEmpty());
    const QString take = WBRecordTake(run, 0.5);
    ASSERT_FALSE(take.isEmpty());

    // The Actions menu's keys follow the seeded order: Remind, Save as Note, Save to Desktop,
    // Send Mail, Send to Music Library. The window takes them one after the other.
    const QString notes = home.file("Music/Warblet");
    const QString desktop = home.file("Desktop");
    ASSERT_TRUE(WBProgramRun::key(
        window, QStringList{"ctrl+alt+2", "ctrl+alt+2", "ctrl+alt+3", "ctrl+alt+3", "ctrl+alt+4"}));
    const auto exists = [](const QString& path) {
        return QTest::qWaitFor([&] { return QFileInfo::exists(path); }, WBProgramRun::kReactionMs);
    };
    EXPECT_TRUE(exists(home.file("xdg-email.args")));
    EXPECT_TRUE(exists(notes + QStringLiteral("/Recording.mov")));
    EXPECT_TRUE(exists(notes + QStringLiteral("/Recording 2.mov")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return WBCountRows(notes + QStringLiteral("/Warblet Library.dat"),
                               "SELECT COUNT(*) FROM Note") == 2;
        },
        WBProgramRun::kReactionMs));
    EXPECT_TRUE(exists(desktop + QStringLiteral("/Recording 2.mov")));
    EXPECT_EQ(WBReadFile(desktop + QStringLiteral("/Recording.mov")), WBReadFile(take));
    EXPECT_EQ(WBReadFile(home.file("xdg-email.args")),
              QByteArray("--attach\n") + take.toUtf8() + "\n");
    EXPECT_EQ(run.property(QStringLiteral("currentFilepath")).toString(), take);
    EXPECT_TRUE(run.quit());

    // The mail program, closed, leaves nothing running.
    const QString mail =
        QStringLiteral("/proc/") + WBReadFile(home.file("xdg-email.pid")).trimmed();
    ASSERT_TRUE(QFile(home.file("xdg-email.close")).open(QIODevice::WriteOnly));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !QFileInfo::exists(mail) || WBReadFile(mail + "/stat").contains(") Z "); },
        WBProgramRun::kReactionMs));
}
