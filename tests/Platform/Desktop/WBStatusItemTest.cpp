// The status item under X11 with and without a status-notifier host on the session bus. Qt
// decides once per process whether a tray exists, so each case runs in its own process.

#include "WBStatusItem.h"
#include "WBMenuBarMode.h"
#include "WBSystemTrayProbe.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

// Holds the fake watcher's process and all it has printed so far. A case that wants a
// status-notifier host calls startWatcher before WBSystemTrayProbe::startAhead, because the answer
// about the tray is settled once for the process; the other cases leave the watcher unstarted, and
// TearDown copes with both.
class WBStatusItemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    }

    // Returns once the watcher has printed its ready line. A started process alone is not enough,
    // as the tray could be looked for before the watcher is ready to answer.
    void startWatcher()
    {
        watcher.start(QCoreApplication::applicationDirPath() +
                      QStringLiteral("/WBFakeStatusNotifierWatcher"));
        ASSERT_TRUE(watcher.waitForStarted(5000));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return output.contains("ready\n") || !readWatcher(); }, 5000));
        ASSERT_TRUE(output.contains("ready\n")) << output.toStdString();
    }

    // Adds to output because each read hands over only new bytes, and a line may arrive in pieces.
    // The result says whether the process still runs, not whether anything was read.
    bool readWatcher()
    {
        output += watcher.readAllStandardOutput();
        return watcher.state() == QProcess::Running;
    }

    void TearDown() override
    {
        if (watcher.state() != QProcess::NotRunning) {
            watcher.kill();
            watcher.waitForFinished();
        }
    }

    QProcess watcher;
    QByteArray output;
};

TEST_F(WBStatusItemTest, WithAWatcherTheIconRegistersWithIt)
{
    startWatcher();
    WBSystemTrayProbe::startAhead();
    ASSERT_TRUE(WBStatusItem::isSystemTrayAvailable());
    EXPECT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    EXPECT_TRUE(WBMenuBarMode::runsAsMenuApp(true, WBStatusItem::isSystemTrayAvailable()));

    QMenu menu;
    menu.addAction(QStringLiteral("Quit"));
    // Declared after the menu and so destroyed before it, which keeps the menu alive as long as
    // the item that points to it.
    WBStatusItem item(&menu);
    EXPECT_TRUE(item.trayIcon()->isVisible());
    EXPECT_EQ(item.trayIcon()->contextMenu(), &menu);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The return value is left aside here: only the printed registration counts.
            readWatcher();
            return output.contains("registered ");
        },
        5000))
        << output.toStdString();
}

// Needs a session without any tray, neither a status-notifier host nor an owner of the X11 tray
// selection.
TEST_F(WBStatusItemTest, WithoutATrayTheApplicationRunsInTheTaskbarMode)
{
    WBSystemTrayProbe::startAhead();
    EXPECT_FALSE(WBStatusItem::isSystemTrayAvailable());
    EXPECT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    EXPECT_FALSE(WBMenuBarMode::runsAsMenuApp(true, WBStatusItem::isSystemTrayAvailable()));
}

TEST_F(WBStatusItemTest, AnXEmbedTrayCountsAsATray)
{
    // A window of this test owns the tray selection, as an XEmbed tray would.
    int screen = 0;
    // xcb_connect gives back a connection object even when it fails, so the error has to be asked
    // for. It also fills in the screen number used for the selection name.
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t tray = xcb_generate_id(connection);
    // The window is never mapped; it only has to exist to own the selection.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, tray, root->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, root->root_visual, 0, nullptr);
    // The tray selection has one name per screen, such as _NET_SYSTEM_TRAY_S0 for screen 0.
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()),
        nullptr);
    ASSERT_NE(atom, nullptr);
    xcb_set_selection_owner(connection, tray, atom->atom, XCB_CURRENT_TIME);
    std::free(atom);
    // The reply is not used, but waiting for it sends the buffered requests and makes sure the
    // server has handled them. Without this round trip the probe, on another connection, could
    // look before the selection has an owner.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    WBSystemTrayProbe::startAhead();
    EXPECT_TRUE(WBStatusItem::isSystemTrayAvailable());
    EXPECT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    // Kept open until the checks are done, as closing it destroys the window and gives up the
    // selection.
    xcb_disconnect(connection);
}

TEST_F(WBStatusItemTest, AClickOpensTheMenuWhereTheOtherButtonLeavesItToTheTray)
{
    startWatcher();
    WBSystemTrayProbe::startAhead();
    QMenu menu;
    menu.addAction(QStringLiteral("Quit"));
    WBStatusItem item(&menu);
    // The tray's host shows the menu for the other button itself.
    emit item.trayIcon()->activated(QSystemTrayIcon::Context);
    // Lets anything the signal has queued run first, so that the menu is not found hidden merely
    // because it had no time to open.
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu.isVisible());
    emit item.trayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 10000));
    // A second click while it is open leaves it open.
    emit item.trayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
}
