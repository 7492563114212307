// The taskbar hint under X11, read from the X server: every window the window manager frames
// has _NET_WM_STATE_SKIP_TASKBAR when it is mapped, beside the states Qt gives it, each time it
// is shown; menus have none, and without the hint no window has it.

#include "WBSkipTaskbarHint.h"
#include "WBWindowProbe.h"

#include <QMenu>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class WBSkipTaskbarHintTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(windows.isConnected()); }

    bool skipsTaskbar(const QWidget& window) const
    {
        return windows.windowState(WBWindowProbe::Window(window.winId()))
            .contains(QStringLiteral("SKIP_TASKBAR"));
    }

    // Shows the window and waits until it is on the screen.
    static void show(QWidget& window)
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    WBWindowProbe windows;
};

TEST_F(WBSkipTaskbarHintTest, EveryFramedWindowSkipsTheTaskbarEachTimeItIsShown)
{
    WBSkipTaskbarHint hint;
    QWidget window(nullptr, Qt::Window);
    window.resize(200, 100);
    ASSERT_NO_FATAL_FAILURE(show(window));
    EXPECT_TRUE(skipsTaskbar(window));
    window.hide();
    ASSERT_NO_FATAL_FAILURE(show(window));
    EXPECT_TRUE(skipsTaskbar(window));

    // Qt's own states stay beside it.
    QWidget above(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    above.resize(200, 100);
    ASSERT_NO_FATAL_FAILURE(show(above));
    EXPECT_TRUE(skipsTaskbar(above));
    EXPECT_TRUE(windows.windowState(WBWindowProbe::Window(above.winId()))
                    .contains(QStringLiteral("ABOVE")));

    QWidget dialog(&window, Qt::Dialog);
    dialog.resize(100, 50);
    ASSERT_NO_FATAL_FAILURE(show(dialog));
    EXPECT_TRUE(skipsTaskbar(dialog));
}

TEST_F(WBSkipTaskbarHintTest, MenusAndWindowsOutsideTheWindowManagerAreLeftAlone)
{
    WBSkipTaskbarHint hint;
    struct Case
    {
        Qt::WindowFlags flags;
        bool marked;
    } cases[] = {
        {Qt::Window, true},
        {Qt::Tool, true},
        {Qt::Popup, false},
        {Qt::ToolTip, false},
        {Qt::SplashScreen, false},
        {Qt::Window | Qt::BypassWindowManagerHint, false},
        {Qt::Window | Qt::X11BypassWindowManagerHint, false},
    };
    for (const Case& row : cases) {
        QWidget window(nullptr, row.flags);
        EXPECT_EQ(WBSkipTaskbarHint::isFor(&window), row.marked) << int(row.flags);
    }
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_FALSE(skipsTaskbar(menu));
}

TEST_F(WBSkipTaskbarHintTest, WithoutTheHintWindowsKeepTheirTaskbarEntries)
{
    {
        WBSkipTaskbarHint hint;
    }
    QWidget window(nullptr, Qt::Window);
    window.resize(200, 100);
    ASSERT_NO_FATAL_FAILURE(show(window));
    EXPECT_FALSE(skipsTaskbar(window));
}

} // namespace
