// The whole program where a desktop program it hands work to is missing: Send Mail without a
// mail program, "Sound Settings..." without a sound settings program and the help book without
// a browser each show an alert on the X server. The desktop's own xdg-email and xdg-open run
// as they are; the test environment has no mail program, browser or sound settings program.
// The alerts' pictures go to the build tree's screenshots folder.

#include "WBProgramRun.h"
#include "WBProgramSettings.h"
#include "WBRecordedTake.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"
#include "WBWindowProbe.h"

#include <QDir>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What the desktop would open a URL scheme or type with; empty for nothing.
QString defaultApplication(const QString& type)
{
    QProcess xdgMime;
    xdgMime.start(QStringLiteral("xdg-mime"),
                  {QStringLiteral("query"), QStringLiteral("default"), type});
    xdgMime.waitForFinished(10000);
    return QString::fromUtf8(xdgMime.readAllStandardOutput()).trimmed();
}

// Why this machine could open mail or web pages after all; empty when it cannot.
QString somethingOpens()
{
    for (const char* type : {"x-scheme-handler/mailto", "x-scheme-handler/https", "text/html"})
        if (const QString application = defaultApplication(QString::fromLatin1(type));
            !application.isEmpty())
            return QStringLiteral("%1 opens %2").arg(application, QString::fromLatin1(type));
    for (const char* program : {"x-www-browser", "www-browser", "firefox", "chromium", "lynx",
                                "w3m", "links", "links2", "elinks", "mimeopen", "run-mailcap"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return QStringLiteral("%1 is installed").arg(QString::fromLatin1(program));
    return QString();
}

class WBDeadEndsProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString reason = somethingOpens(); !reason.isEmpty())
            GTEST_SKIP() << "this machine is no place without a mail program or browser: "
                         << reason.toStdString();
        // Takes come from the real-time "mic": the default "sine" source sends its sound in
        // bursts of two seconds, and a shorter take may get none.
        ASSERT_TRUE(WBWriteSettings(home, {{"selectedRecordingDeviceUID", QStringLiteral("mic")}}));
        ASSERT_TRUE(run.start());
        recorder = WBProgramRun::waitForWindow(QStringLiteral("^Warblet$"));
        ASSERT_FALSE(recorder.isEmpty());
        // Mapped is not yet laid out and painted.
        ASSERT_TRUE(WBProgramRun::waitUntilDrawn(recorder));
    }
    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
        // An alert may be open: the bus's Quit goes through all the same.
        EXPECT_TRUE(run.quitIfRunning());
    }
    // Waits for the alert, keeps its picture in the build tree's screenshots folder to be
    // looked at, and answers it.
    void expectAlert(const QString& title, const QString& picture)
    {
        const QString alert =
            WBProgramRun::waitForWindow(QLatin1Char('^') + title + QLatin1Char('$'));
        ASSERT_FALSE(alert.isEmpty()) << "no alert \"" << title.toStdString() << "\"";
        EXPECT_TRUE(WBProgramRun::waitUntilDrawn(alert));
        const QRect frame = windows.clientGeometry(WBWindowProbe::windowFromId(alert));
        QDir().mkpath(QStringLiteral(WB_TEST_BINARY_DIR "/screenshots"));
        QProcess grab;
        grab.start(QStringLiteral("ffmpeg"),
                   {"-loglevel", "error", "-y", "-f", "x11grab", "-video_size",
                    QStringLiteral("%1x%2").arg(frame.width()).arg(frame.height()), "-i",
                    QStringLiteral("%1+%2,%3")
                        .arg(qEnvironmentVariable("DISPLAY"))
                        .arg(frame.x())
                        .arg(frame.y()),
                    "-frames:v", "1",
                    QStringLiteral(WB_TEST_BINARY_DIR "/screenshots/") + picture + ".png"});
        EXPECT_TRUE(grab.waitForFinished(WBProgramRun::kReactionMs) && grab.exitCode() == 0);
        ASSERT_TRUE(WBProgramRun::key(alert, QStringLiteral("Return")));
        EXPECT_TRUE(WBProgramRun::waitUntilGone(QLatin1Char('^') + title + QLatin1Char('$')));
    }

    WBTestHome home;
    WBProgramRun run;
    WBWindowProbe windows;
    QString recorder;
};

} // namespace

TEST_F(WBDeadEndsProgramTest, SendMailWithoutAMailProgramSaysSo)
{
    ASSERT_FALSE(WBRecordTake(run, 1.0).isEmpty());
    // Send Mail is the fourth action.
    ASSERT_TRUE(WBProgramRun::key(recorder, QStringLiteral("ctrl+alt+4")));
    expectAlert(QStringLiteral("Cannot Send Mail"), QStringLiteral("alert-send-mail"));
}

TEST_F(WBDeadEndsProgramTest, SoundSettingsWithoutASettingsProgramSaysSo)
{
    for (const char* program : {"pavucontrol", "gnome-control-center", "systemsettings"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            GTEST_SKIP() << program << " is installed";
    // Warblet > Preferences..., then the Recording pane, whose "Sound Settings..." stands at
    // the bottom left.
    ASSERT_TRUE(WBProgramRun::choosePreferences(recorder));
    const QString window = WBProgramRun::waitForWindow(QStringLiteral("^General$"));
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(WBProgramRun::waitUntilDrawn(window));
    ASSERT_TRUE(WBProgramRun::click(window, 106, 30));
    // The title changes once the window has its new size and holds the pane.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return WBProgramRun::title(window) == QStringLiteral("Recording"); },
                        WBProgramRun::kReactionMs));
    ASSERT_TRUE(WBProgramRun::click(
        window, 70, windows.clientGeometry(WBWindowProbe::windowFromId(window)).height() - 27));
    expectAlert(QStringLiteral("Cannot Open the Sound Settings"),
                QStringLiteral("alert-sound-settings"));
}

TEST_F(WBDeadEndsProgramTest, TheHelpBookWithoutABrowserSaysSo)
{
    // Help > Warblet Help, by its key.
    ASSERT_TRUE(WBProgramRun::key(recorder, QStringLiteral("F1")));
    expectAlert(QStringLiteral("Cannot Show the Help"), QStringLiteral("alert-help"));
}
