// The program's windows at the launch's options, under a window manager (openbox), as the X
// server has them: with "-f" a reminder that fires brings its window to the front, above the
// recorder; with "-S" (the login launcher's) the recorder waits minimized in the taskbar mode,
// its taskbar entry a way in and the microphone closed until it is up, and in the tray mode no
// window is shown.

#include "WBProgramRun.h"
#include "WBStoredReminders.h"
#include "WBTestDesktop.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class WBLaunchWindowsProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // No waking from sleep: the wake helper's install would only be refused here.
        ASSERT_TRUE(WBWriteFile(home.file(".config/Warblet/org.warblet.Warblet.plist"),
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<plist version=\"1.0\"><dict>"
                                "<key>wakeFromSleep</key><false/>"
                                "</dict></plist>\n"));
    }

    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
    }

    // A library whose one reminder rings at the date.
    void storeReminderAt(const QDateTime& date)
    {
        const QByteArray store =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<warblet-store "
                           "identifier=\"0C3D6A52-8A43-4E0C-9E3B-2B0C8C1D5E61\" version=\"1\">"
                           "<entity name=\"Reminder\" lastKey=\"1\"><object key=\"1\">"
                           "<attribute name=\"recurDays\" type=\"int32\">0</attribute>"
                           "<attribute name=\"deleted\" type=\"boolean\">0</attribute>"
                           "<attribute name=\"scheduledDate\" type=\"date\">%1</attribute>"
                           "</object></entity></warblet-store>\n")
                .arg(WBReferenceSeconds(date), 0, 'f', 3)
                .toUtf8();
        ASSERT_TRUE(WBWriteFile(home.file(".local/share/Warblet/Warblet.xml"), store));
    }

    // Keeps a picture of the screen in the build folder's screenshots.
    void saveScreen(const QString& name) const
    {
        const QString folder = QStringLiteral(WB_TEST_BINARY_DIR "/screenshots");
        QDir().mkpath(folder);
        EXPECT_TRUE(desktop.grab().save(folder + QLatin1Char('/') + name)) << name.toStdString();
    }

    // Where the windows stand from the top of the stack down, and which is active.
    std::string describe() const
    {
        QStringList order;
        for (const WBTestDesktop::Window window : desktop.stackingOrder())
            order << QString::number(window);
        return QStringLiteral("stack %1, active %2")
            .arg(order.join(QLatin1Char(' ')))
            .arg(desktop.activeWindow())
            .toStdString();
    }

    WBTestHome home;
    WBTestDesktop desktop;
    WBProgramRun run;
};

TEST_F(WBLaunchWindowsProgramTest, WithFrontAFiredRemindersWindowIsActiveAndAboveTheRecorder)
{
    ASSERT_TRUE(desktop.start()) << desktop.error().toStdString();
    // Far enough ahead to be armed by the launch, near enough to ring soon after.
    storeReminderAt(QDateTime::currentDateTime().addSecs(6));
    ASSERT_TRUE(run.start({QStringLiteral("-f")}));
    const WBTestDesktop::Window recorder = desktop.waitForWindow(QStringLiteral("^Warblet$"));
    ASSERT_NE(recorder, 0u);
    // "-f" brings the recorder to the front at launch.
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.activeWindow() == recorder; },
                                WBProgramRun::kReactionMs))
        << describe();

    const WBTestDesktop::Window fired = desktop.waitForWindow(QStringLiteral("^Reminder$"));
    ASSERT_NE(fired, 0u) << "the reminder did not fire";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<WBTestDesktop::Window> stack = desktop.stackingOrder();
            const qsizetype above = stack.indexOf(fired);
            return desktop.activeWindow() == fired && above >= 0 && above < stack.indexOf(recorder);
        },
        WBProgramRun::kReactionMs))
        << describe() << ", recorder " << recorder << ", fired " << fired;
    saveScreen(QStringLiteral("fired-reminder-in-front.png"));
    EXPECT_TRUE(run.quit());
}

TEST_F(WBLaunchWindowsProgramTest, InTheTaskbarModeDashSLeavesTheRecorderMinimizedInTheTaskbar)
{
    // No tray on this desktop: the program runs in the taskbar mode.
    ASSERT_TRUE(desktop.start()) << desktop.error().toStdString();
    ASSERT_TRUE(run.start({QStringLiteral("-S")}));
    const WBTestDesktop::Window recorder = desktop.waitForClient(QStringLiteral("^Warblet$"));
    ASSERT_NE(recorder, 0u) << "no window of the program in the window manager's list";
    // Iconic, and so an entry of the taskbar, but not on the screen.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return desktop.wmState(recorder) == 3 &&
                   desktop.windowState(recorder).contains(QStringLiteral("HIDDEN"));
        },
        WBProgramRun::kReactionMs))
        << "WM_STATE " << desktop.wmState(recorder) << ", _NET_WM_STATE "
        << desktop.windowState(recorder).join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(desktop.isShown(recorder));
    EXPECT_FALSE(desktop.windowState(recorder).contains(QStringLiteral("SKIP_TASKBAR")));
    // The launch is over and its last steps have run: nothing has opened the microphone.
    ASSERT_TRUE(WBProgramRun::waitForAnswer());
    ASSERT_TRUE(WBProgramRun::waitForAnswer());
    EXPECT_EQ(run.captureStreams(), 0);

    // A click on the taskbar entry brings the recorder up, and its meter opens the input.
    ASSERT_TRUE(desktop.activate(recorder));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return desktop.isShown(recorder) && desktop.wmState(recorder) == 1 &&
                   desktop.activeWindow() == recorder;
        },
        WBProgramRun::kReactionMs))
        << describe() << ", WM_STATE " << desktop.wmState(recorder);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return run.captureStreams() == 1; }, WBProgramRun::kReactionMs));
    ASSERT_TRUE(WBProgramRun::waitUntilDrawn(QString::number(recorder)));
    saveScreen(QStringLiteral("recorder-restored-from-the-taskbar.png"));
    EXPECT_TRUE(run.quit());
}

TEST_F(WBLaunchWindowsProgramTest, InTheTrayModeDashSShowsNoWindow)
{
    ASSERT_TRUE(desktop.start(WBTestDesktop::Tray::XEmbed)) << desktop.error().toStdString();
    ASSERT_TRUE(run.start({QStringLiteral("-S")}));
    // The icon in the tray is the way in; it comes with the launch's last steps.
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.trayIcon("warblet") != 0; },
                                WBProgramRun::kReactionMs));
    ASSERT_TRUE(WBProgramRun::waitForAnswer());
    EXPECT_EQ(desktop.waitForClient(QStringLiteral("^Warblet$"), 0), 0u)
        << "a window in the window manager's list";
    EXPECT_EQ(run.captureStreams(), 0);
    EXPECT_TRUE(run.quit());
}

} // namespace
