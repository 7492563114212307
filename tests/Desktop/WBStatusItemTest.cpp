// The status item under X11 with and without a status-notifier host on the session bus. Qt
// decides once per process whether a tray exists, so each case runs in its own process.

#include "WBStatusItem.h"
#include "WBMenuBarMode.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

// Holds the helper process that plays the status-notifier host, and what it has printed so far. A
// test that wants a host starts it itself.
class WBStatusItemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    }

    // Has to come before the first question about the tray, because Qt keeps its first answer.
    void startWatcher()
    {
        watcher.start(QCoreApplication::applicationDirPath() +
                      QStringLiteral("/WBFakeStatusNotifierWatcher"));
        ASSERT_TRUE(watcher.waitForStarted(5000));
        // The wait ends on "ready" or when the helper has exited, so a helper that fails does not
        // cost the full 5 s. The check after it looks at the text to tell which it was.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return output.contains("ready\n") || !readWatcher(); }, 5000));
        ASSERT_TRUE(output.contains("ready\n")) << output.toStdString();
    }

    // Output may arrive in pieces, so it is gathered and searched as a whole. Returns whether the
    // helper is still running.
    bool readWatcher()
    {
        output += watcher.readAllStandardOutput();
        return watcher.state() == QProcess::Running;
    }

    // Runs after a failed assertion too, so no helper is left on the bus.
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
    ASSERT_TRUE(WBStatusItem::isSystemTrayAvailable());
    // Both tests pass true first, so it is the tray that decides between the modes.
    EXPECT_TRUE(WBMenuBarMode::runsAsMenuApp(true, WBStatusItem::isSystemTrayAvailable()));

    QMenu menu;
    menu.addAction(QStringLiteral("Quit"));
    // The item keeps a pointer to the menu, which is declared first and so outlives it.
    WBStatusItem item(&menu);
    EXPECT_TRUE(item.trayIcon()->isVisible());
    EXPECT_EQ(item.trayIcon()->contextMenu(), &menu);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The registration travels over the bus while qWaitFor runs the event loop, so the
            // output is read anew in each round.
            readWatcher();
            return output.contains("registered ");
        },
        5000))
        << output.toStdString();
}

TEST_F(WBStatusItemTest, WithoutATrayTheApplicationRunsInTheDockMode)
{
    EXPECT_FALSE(WBStatusItem::isSystemTrayAvailable());
    EXPECT_FALSE(WBMenuBarMode::runsAsMenuApp(true, WBStatusItem::isSystemTrayAvailable()));
}
