// The program in the tray, its shipped mode, under a window manager: the main menu's keys work
// in the focused recorder window, Save As is in reach, and a click on the tray icon opens its
// menu, in an XEmbed tray (trayer) and through a status-notifier host (Activate).

#include "WBMediaProbe.h"
#include "WBProgramRun.h"
#include "WBProgramSettings.h"
#include "WBRecordedTake.h"
#include "WBTestDesktop.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"
#include "WBTestStatusNotifierHost.h"
#include "WBTrayMenu.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QByteArray kClass = "warblet";

class WBTrayProgramTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
        host.stop();
    }

    bool waitForWindowGone(const QString& window) const
    {
        return desktop.waitUntilGone(WBTestDesktop::windowFromId(window),
                                     WBProgramRun::kReactionMs);
    }

    // Starts the program in the trayer tray; the recorder window that it shows.
    QString startInTheTray()
    {
        if (!desktop.start(WBTestDesktop::Tray::XEmbed)) {
            ADD_FAILURE() << desktop.error().toStdString();
            return QString();
        }
        // Takes come from the real-time "mic": the default "sine" source sends its sound in
        // bursts of two seconds, and a shorter take may get none.
        if (!WBWriteSettings(home, {{"selectedRecordingDeviceUID", QStringLiteral("mic")}})) {
            ADD_FAILURE() << "the settings cannot be written";
            return QString();
        }
        if (!run.start())
            return QString();
        // In the tray: its icon is embedded there.
        if (!QTest::qWaitFor([&] { return desktop.trayIcon(kClass) != 0; },
                             WBProgramRun::kReactionMs)) {
            ADD_FAILURE() << "no icon in the tray";
            return QString();
        }
        const QString window = desktop.waitForWindowId(QStringLiteral("^Warblet$"));
        // Mapped is not yet painted.
        if (!window.isEmpty() && !WBProgramRun::waitUntilDrawn(window)) {
            ADD_FAILURE() << "the recorder was not drawn";
            return QString();
        }
        return window;
    }

    // In the save panel on the screen, types the path and saves there.
    void saveThroughThePanel(const QString& path)
    {
        const QString panel = desktop.waitForWindowId(QStringLiteral("^Save As$"));
        ASSERT_FALSE(panel.isEmpty());
        ASSERT_TRUE(WBProgramRun::waitUntilDrawn(panel));
        ASSERT_TRUE(WBProgramRun::key(panel, QStringLiteral("ctrl+a")));
        ASSERT_TRUE(WBProgramRun::type(panel, path));
        ASSERT_TRUE(WBProgramRun::key(panel, QStringLiteral("Return")));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return QFileInfo::exists(path); }, WBProgramRun::kReactionMs));
        EXPECT_TRUE(waitForWindowGone(panel));
    }

    bool popupShown() const { return !desktop.mappedPopups(kClass).isEmpty(); }

    WBTestHome home;
    WBTestDesktop desktop;
    WBProgramRun run;
    WBTestStatusNotifierHost host;
};

} // namespace

TEST_F(WBTrayProgramTest, TheMainMenusKeysWorkInTheFocusedRecorder)
{
    const QString window = startInTheTray();
    ASSERT_FALSE(window.isEmpty());
    const QString before = run.property(QStringLiteral("currentFilepath")).toString();

    // Ctrl+R: a take starts and grows on disk.
    ASSERT_TRUE(WBProgramRun::key(window, QStringLiteral("ctrl+r")));
    QString take;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            take = run.property(QStringLiteral("currentFilepath")).toString();
            return take != before && QFileInfo(take).size() > 0;
        },
        WBProgramRun::kReactionMs))
        << take.toStdString();
    const qint64 first = QFileInfo(take).size();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo(take).size() > first; }, WBProgramRun::kReactionMs));
    ASSERT_TRUE(WBProgramRun::key(window, QStringLiteral("ctrl+r")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return WBMediaProbe::probe(take).durationSeconds > 0.5; },
                                WBProgramRun::kReactionMs));

    // Ctrl+Alt+1: the first action, Remind, on the take: its sheet.
    ASSERT_TRUE(WBProgramRun::key(window, QStringLiteral("ctrl+alt+1")));
    const QString sheet = desktop.waitForWindowId(QStringLiteral("^Remind$"));
    ASSERT_FALSE(sheet.isEmpty());
    ASSERT_TRUE(WBProgramRun::waitUntilDrawn(sheet));
    ASSERT_TRUE(WBProgramRun::key(sheet, QStringLiteral("Escape")));
    EXPECT_TRUE(waitForWindowGone(sheet));

    // Ctrl+Shift+E: the effects area goes, and comes back.
    const WBTestDesktop::Window recorder = WBTestDesktop::windowFromId(window);
    const int height = desktop.clientGeometry(recorder).height();
    ASSERT_TRUE(WBProgramRun::key(window, QStringLiteral("ctrl+shift+e")));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return desktop.clientGeometry(recorder).height() == height - 226; },
                        WBProgramRun::kReactionMs));
    ASSERT_TRUE(WBProgramRun::key(window, QStringLiteral("ctrl+shift+e")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.clientGeometry(recorder).height() == height; },
                                WBProgramRun::kReactionMs));

    // Ctrl+Shift+S: Save As of the take.
    ASSERT_TRUE(WBProgramRun::key(window, QStringLiteral("ctrl+shift+s")));
    const QString saved = home.file("Saved take.mov");
    ASSERT_NO_FATAL_FAILURE(saveThroughThePanel(saved));
    EXPECT_EQ(WBReadFile(saved), WBReadFile(take));

    // Ctrl+M: minimized, with no taskbar to bring it back; opening the recorder again does.
    const QRect frame = desktop.frameGeometry(recorder);
    ASSERT_TRUE(WBProgramRun::key(window, QStringLiteral("ctrl+m")));
    EXPECT_TRUE(desktop.waitUntilGone(recorder, WBProgramRun::kReactionMs));
    ASSERT_EQ(run.call(QStringLiteral("Activate")).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return desktop.isShown(recorder); }, WBProgramRun::kReactionMs));
    // Where it was, once the window manager's animation of its coming back has run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.frameGeometry(recorder) == frame; },
                                WBProgramRun::kReactionMs));
    EXPECT_EQ(desktop.frameGeometry(recorder), frame);
    EXPECT_TRUE(run.quit());
}

TEST_F(WBTrayProgramTest, AClickOnTheTrayIconOpensItsMenuWhichOffersSaveAs)
{
    ASSERT_FALSE(startInTheTray().isEmpty());
    const QString take = WBRecordTake(run, 1.0);
    ASSERT_TRUE(take.endsWith(QStringLiteral(".mov"))) << take.toStdString();
    const WBTestDesktop::Window icon = desktop.trayIcon(kClass);
    ASSERT_NE(icon, 0u);
    EXPECT_FALSE(popupShown());

    // The left button, as a user clicks a tray icon.
    ASSERT_TRUE(WBProgramRun::click(QString::number(icon), 10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return popupShown(); }, WBProgramRun::kReactionMs));
    // Save As sits below the Recorder and Actions menus: the sixth item.
    QStringList keys = {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")};
    for (int i = 0; i < 6; ++i)
        keys << QStringLiteral("Down");
    keys << QStringLiteral("Return");
    WBProgramRun::xdotool(keys);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popupShown(); }, WBProgramRun::kReactionMs));
    const QString saved = home.file("From the tray.mov");
    ASSERT_NO_FATAL_FAILURE(saveThroughThePanel(saved));
    EXPECT_EQ(WBReadFile(saved), WBReadFile(take));
    EXPECT_TRUE(run.quit());
}

TEST_F(WBTrayProgramTest, ActivatingTheStatusNotifierItemOpensItsMenu)
{
    ASSERT_TRUE(desktop.start()) << desktop.error().toStdString();
    // A panel's status-notifier host on the session bus.
    ASSERT_TRUE(host.start(WBProgramRun::kReactionMs)) << host.error().toStdString();
    ASSERT_TRUE(run.start({QStringLiteral("-S")}));
    const QString item = host.waitForItem(WBProgramRun::kReactionMs);
    ASSERT_FALSE(item.isEmpty());
    EXPECT_FALSE(popupShown());

    // What the host sends for a click with the left button.
    QDBusMessage activate = QDBusMessage::createMethodCall(
        item, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"),
        QStringLiteral("Activate"));
    activate.setArguments({200, 10});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(activate);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popupShown(); }, WBProgramRun::kReactionMs));
    WBProgramRun::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popupShown(); }, WBProgramRun::kReactionMs));

    // The menu the host shows for the other button offers Save As with its key. As the host
    // opens it; without a recorder window there is no take to save.
    WBTrayMenu menu(item);
    ASSERT_TRUE(menu.aboutToShow()) << menu.error().toStdString();
    ASSERT_TRUE(menu.read()) << menu.error().toStdString();
    const WBTrayMenu::Item* saveAs = menu.find(QStringLiteral("Save As..."));
    ASSERT_NE(saveAs, nullptr);
    EXPECT_FALSE(saveAs->properties.value(QStringLiteral("shortcut")).isNull());
    EXPECT_FALSE(saveAs->isEnabled());
    EXPECT_TRUE(run.quit());
}
