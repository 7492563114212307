// Pictures of the program's windows as a user meets them under a window manager (openbox) and
// a tray (trayer), written to artifacts/desktop in the build folder to be looked at: the recorder
// in the taskbar with its menu bar and in the tray with its menu, the gender sheet, and alerts.
// Each also checks from the X server what the picture is to show.

#include "WBProgramRun.h"
#include "WBProgramSettings.h"
#include "WBRecordedTake.h"
#include "WBTestDesktop.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QByteArray kClass = "warblet";
constexpr int kShownHeight = 332;

class WBDesktopPicturesProgramTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
    }

    // The program in the taskbar (with its menu bar) or in the tray; its recorder window.
    WBTestDesktop::Window start(bool tray)
    {
        if (!desktop.start(tray ? WBTestDesktop::Tray::XEmbed : WBTestDesktop::Tray::None)) {
            ADD_FAILURE() << desktop.error().toStdString();
            return 0;
        }
        EXPECT_TRUE(WBWriteProgramMode(home, tray));
        // No waking from sleep: the test environment has no authentication agent. Takes come
        // from the real-time "mic": the default "sine" source sends its sound in bursts.
        EXPECT_TRUE(WBWriteSettings(home, {{"wakeFromSleep", false},
                                           {"selectedRecordingDeviceUID", QStringLiteral("mic")}}));
        if (!run.start()) {
            ADD_FAILURE() << "the launch did not come up";
            return 0;
        }
        const WBTestDesktop::Window window = desktop.waitForWindow(QStringLiteral("^Warblet$"));
        if (!window) {
            ADD_FAILURE() << "the window manager shows no recorder window";
            return 0;
        }
        // Mapped is not yet painted.
        if (!waitUntilDrawn(window)) {
            ADD_FAILURE() << "the recorder was not drawn";
            return 0;
        }
        return window;
    }

    // Waits until the screen shows the window drawn, in its frame when it has one.
    bool waitUntilDrawn(WBTestDesktop::Window window) const
    {
        return QTest::qWaitFor(
            [&] { return WBProgramRun::isDrawn(desktop.grab(desktop.frameGeometry(window))); },
            WBProgramRun::kReactionMs);
    }

    // Shows the alert with the title, pictures it and checks that the window manager framed it
    // with a title bar; the alert's window id.
    QString pictureAlert(const QString& title, const QString& name)
    {
        const QString id = desktop.waitForWindowId(
            QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$'));
        if (id.isEmpty()) {
            ADD_FAILURE() << "no alert " << title.toStdString() << "; the program "
                          << (run.process().state() == QProcess::Running ? "runs" : "ended");
            return id;
        }
        const WBTestDesktop::Window alert = WBTestDesktop::windowFromId(id);
        EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.frameExtents(alert).top() > 0; },
                                    WBProgramRun::kReactionMs));
        EXPECT_TRUE(waitUntilDrawn(alert));
        EXPECT_TRUE(desktop.savePicture(name, desktop.frameGeometry(alert)));
        return id;
    }

    // Opens the preferences from the menu bar: Warblet > Preferences...
    QString openPreferences(WBTestDesktop::Window recorder)
    {
        if (!WBProgramRun::choosePreferences(QString::number(recorder)))
            return QString();
        const QString window =
            desktop.waitForWindowId(QStringLiteral("^(General|Recording|Actions)$"));
        if (!window.isEmpty() && !waitUntilDrawn(WBTestDesktop::windowFromId(window)))
            return QString();
        return window;
    }

    static void type(const QString& window, const QStringList& keys)
    {
        WBProgramRun::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        WBProgramRun::xdotool(
            QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} +
            keys);
    }

    WBTestHome home;
    WBTestDesktop desktop;
    WBProgramRun run;
};

} // namespace

TEST_F(WBDesktopPicturesProgramTest, TheRecorderInTheTaskbarWithItsMenuBar)
{
    const WBTestDesktop::Window recorder = start(false);
    ASSERT_NE(recorder, 0u);
    EXPECT_TRUE(
        desktop.savePicture(QStringLiteral("recorder-taskbar"), desktop.frameGeometry(recorder)));
    // The bar: one colour from end to end behind the menus' names, light as the desktop's.
    const QRect content = desktop.clientGeometry(recorder);
    const QRect bar(content.topLeft(), QSize(content.width(), content.height() - kShownHeight));
    ASSERT_GT(bar.height(), 0);
    EXPECT_TRUE(desktop.savePicture(QStringLiteral("menu-bar"), bar));
    const QImage picture = desktop.grab(bar);
    const QRgb face = picture.pixel(1, 1);
    for (int x = 0; x < picture.width(); ++x)
        EXPECT_EQ(picture.pixel(x, 1), face) << x;
    EXPECT_EQ(picture.pixel(picture.width() - 2, picture.height() / 2), face);
    EXPECT_GT(qGray(face), 160);
    EXPECT_TRUE(run.quit());
}

TEST_F(WBDesktopPicturesProgramTest, TheRecorderInTheTrayWithTheTraysMenu)
{
    const WBTestDesktop::Window recorder = start(true);
    ASSERT_NE(recorder, 0u);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return desktop.trayIcon(kClass) != 0; }, WBProgramRun::kReactionMs));
    const WBTestDesktop::Window icon = desktop.trayIcon(kClass);
    EXPECT_EQ(desktop.clientGeometry(recorder).height(), kShownHeight);
    EXPECT_TRUE(
        desktop.savePicture(QStringLiteral("recorder-tray"), desktop.frameGeometry(recorder)));
    ASSERT_TRUE(WBProgramRun::click(QString::number(icon), 10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.mappedPopups(kClass).isEmpty(); },
                                WBProgramRun::kReactionMs));
    const WBTestDesktop::Window popup = desktop.mappedPopups(kClass).constFirst();
    ASSERT_TRUE(waitUntilDrawn(popup));
    const QRect menu = desktop.clientGeometry(popup);
    EXPECT_TRUE(desktop.savePicture(QStringLiteral("tray-menu"),
                                    menu.united(desktop.clientGeometry(icon))));
    WBProgramRun::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(run.quit());
}

TEST_F(WBDesktopPicturesProgramTest, TheGenderSheetOnTheRecorder)
{
    const WBTestDesktop::Window recorder = start(false);
    ASSERT_NE(recorder, 0u);
    // "Gender Swap", the second effect of the first row, asks for the voice.
    const QRect content = desktop.clientGeometry(recorder);
    ASSERT_TRUE(WBProgramRun::click(QString::number(recorder), content.width() / 2,
                                    content.height() - kShownHeight + 110));
    const WBTestDesktop::Window sheet = desktop.waitForWindow(QStringLiteral("^Voice$"));
    ASSERT_NE(sheet, 0u);
    ASSERT_TRUE(waitUntilDrawn(sheet));
    // Without a frame of the window manager's, within the recorder and at its top.
    const QRect frame = desktop.frameGeometry(sheet);
    EXPECT_TRUE(desktop.frameExtents(sheet).isNull());
    EXPECT_TRUE(desktop.frameGeometry(recorder).contains(frame));
    EXPECT_EQ(frame.top(), content.top());
    EXPECT_TRUE(
        desktop.savePicture(QStringLiteral("gender-sheet"), desktop.frameGeometry(recorder)));
    type(QString::number(sheet), {QStringLiteral("Return")});
    EXPECT_TRUE(run.quit());
}

TEST_F(WBDesktopPicturesProgramTest, TheRelaunchAlert)
{
    const WBTestDesktop::Window recorder = start(false);
    ASSERT_NE(recorder, 0u);
    const QString preferences = openPreferences(recorder);
    ASSERT_FALSE(preferences.isEmpty());
    // The tray box is the second after the sound.
    type(preferences, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});
    const QString alert =
        pictureAlert(QStringLiteral("Relaunch required"), QStringLiteral("alert-relaunch"));
    ASSERT_FALSE(alert.isEmpty());
    // Later.
    type(alert, {QStringLiteral("Escape")});
    EXPECT_TRUE(run.quit());
}

TEST_F(WBDesktopPicturesProgramTest, TheCannotAddActionAlert)
{
    const WBTestDesktop::Window recorder = start(false);
    ASSERT_NE(recorder, 0u);
    const QString preferences = openPreferences(recorder);
    ASSERT_FALSE(preferences.isEmpty());
    // The Actions pane, its "+" at the bottom left, and the empty editor confirmed.
    const WBTestDesktop::Window window = WBTestDesktop::windowFromId(preferences);
    WBProgramRun::click(preferences, 36 + 70 * 2, 30);
    ASSERT_FALSE(desktop.waitForWindowId(QStringLiteral("^Actions$")).isEmpty());
    // The title changes once the window has asked for the pane's size; the window manager
    // gives it a little later.
    ASSERT_TRUE(desktop.waitForFixedSize(window))
        << desktop.fixedSize(window).width() << "x" << desktop.fixedSize(window).height();
    WBProgramRun::click(preferences, 34, desktop.clientGeometry(window).height() - 27);
    const QString editor = desktop.waitForWindowId(QStringLiteral("^Custom Action$"));
    ASSERT_FALSE(editor.isEmpty());
    ASSERT_TRUE(waitUntilDrawn(WBTestDesktop::windowFromId(editor)));
    type(editor, {QStringLiteral("Return")});
    const QString alert = pictureAlert(QStringLiteral("Cannot Add Action"),
                                       QStringLiteral("alert-cannot-add-action"));
    ASSERT_FALSE(alert.isEmpty());
    type(alert, {QStringLiteral("Return")});
    EXPECT_TRUE(run.quit());
}

TEST_F(WBDesktopPicturesProgramTest, TheRemindersAlertAtQuit)
{
    const WBTestDesktop::Window recorder = start(false);
    ASSERT_NE(recorder, 0u);
    ASSERT_FALSE(WBRecordTake(run, 1.0).isEmpty());
    // Remind, the first action, with the sheet's time.
    ASSERT_TRUE(WBProgramRun::key(QString::number(recorder), QStringLiteral("ctrl+alt+1")));
    const QString sheet = desktop.waitForWindowId(QStringLiteral("^Remind$"));
    ASSERT_FALSE(sheet.isEmpty());
    ASSERT_TRUE(waitUntilDrawn(WBTestDesktop::windowFromId(sheet)));
    type(sheet, {QStringLiteral("Return")});
    ASSERT_TRUE(
        desktop.waitUntilGone(WBTestDesktop::windowFromId(sheet), WBProgramRun::kReactionMs));
    // The reminder is armed a moment after it is stored; only then does quitting warn.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return WBReadLog(home).contains("Adding timer for reminder"); },
                        WBProgramRun::kReactionMs));
    // Quit from the menu bar's key.
    ASSERT_TRUE(WBProgramRun::key(QString::number(recorder), QStringLiteral("ctrl+q")));
    const QString alert =
        pictureAlert(QStringLiteral("You Have Reminders!"), QStringLiteral("alert-reminders"));
    ASSERT_FALSE(alert.isEmpty());
    // Quit.
    type(alert, {QStringLiteral("Return")});
    EXPECT_TRUE(run.waitForExit());
}
