// What the desktop helpers read of windows, checked on windows of the test's own: without a
// window manager, the place, the stack and the focus that the windows took themselves; under
// openbox, the window inside its frame, the frame, the window's state, the active window, the
// stack and the client list, and a minimized window brought back as a taskbar entry does.

#include "WBTestDesktop.h"
#include "WBWindowProbe.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using Window = WBWindowProbe::Window;

Window idOf(const QWidget& widget)
{
    return Window(widget.winId());
}

// Shows the widget as a window of the title and size; the window manager's window of that
// title, waited for.
Window showTitled(const WBTestDesktop& desktop, QWidget& widget, const QString& title,
                  const QSize& size)
{
    widget.setWindowTitle(title);
    widget.resize(size);
    widget.show();
    return desktop.waitForWindow(QLatin1Char('^') + title + QLatin1Char('$'));
}

} // namespace

TEST(WBWindowProbe, WithoutAWindowManagerReadsThePlaceTheStackAndTheFocus)
{
    WBWindowProbe windows;
    ASSERT_TRUE(windows.isConnected());
    QWidget first;
    first.setGeometry(40, 50, 300, 200);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    QWidget second;
    second.setGeometry(400, 60, 200, 100);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));

    // Where they asked to be, with no frame around them.
    EXPECT_EQ(windows.clientGeometry(idOf(first)), QRect(40, 50, 300, 200));
    EXPECT_EQ(windows.frameGeometry(idOf(first)), QRect(40, 50, 300, 200));
    EXPECT_TRUE(windows.isShown(idOf(first)));

    // The one mapped last is on top, until the other is raised.
    EXPECT_EQ(windows.stackingOrder().value(0), idOf(second));
    first.raise();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return windows.stackingOrder().value(0) == idOf(first); }, 10000));
    const QList<Window> order = windows.stackingOrder();
    EXPECT_LT(order.indexOf(idOf(first)), order.indexOf(idOf(second)));

    // The focus is where a window took it; no window manager calls one active.
    second.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows.focusedWindow() == idOf(second); }, 10000));
    first.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows.focusedWindow() == idOf(first); }, 10000));
    EXPECT_EQ(windows.activeWindow(), 0u);
    EXPECT_TRUE(windows.windowState(idOf(first)).isEmpty());
    // Nobody manages the windows.
    EXPECT_EQ(windows.wmState(idOf(first)), -1);
    EXPECT_TRUE(windows.clientList().isEmpty());

    second.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !windows.isShown(idOf(second)); }, 10000));
    EXPECT_FALSE(windows.stackingOrder().contains(idOf(second)));
}

TEST(WBTestDesktop, UnderAWindowManagerReadsTheFrameTheStateTheActiveWindowAndTheStack)
{
    WBTestDesktop desktop;
    ASSERT_TRUE(desktop.start()) << desktop.error().toStdString();
    // The program's own window, not the frame the window manager put it in.
    QWidget first;
    const Window framed = showTitled(desktop, first, QStringLiteral("First Window"), {300, 200});
    ASSERT_EQ(framed, idOf(first));
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.frameExtents(framed).top() > 0; }, 10000));
    const QRect content = desktop.clientGeometry(framed);
    const QRect outer = desktop.frameGeometry(framed);
    EXPECT_EQ(content.size(), QSize(300, 200));
    EXPECT_TRUE(outer.contains(content)) << outer.x() << "," << outer.y();
    EXPECT_GT(outer.height(), content.height());
    EXPECT_TRUE(desktop.allowedActions(framed).contains(QStringLiteral("MOVE")));

    // A new window gets the focus and the top of the stack.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return desktop.activeWindow() == framed && desktop.focusedWindow() == framed; },
        10000));
    QWidget second;
    const Window other = showTitled(desktop, second, QStringLiteral("Second Window"), {200, 100});
    ASSERT_EQ(other, idOf(second));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return desktop.activeWindow() == other && desktop.stackingOrder().value(0) == other;
        },
        10000))
        << "active " << desktop.activeWindow() << " top " << desktop.stackingOrder().value(0)
        << " first " << framed << " other " << other;
    const QList<Window> order = desktop.stackingOrder();
    EXPECT_LT(order.indexOf(other), order.indexOf(framed));

    // The window manager keeps the state it gave.
    EXPECT_FALSE(desktop.windowState(other).contains(QStringLiteral("MAXIMIZED_VERT")));
    second.showMaximized();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList state = desktop.windowState(other);
            return state.contains(QStringLiteral("MAXIMIZED_VERT")) &&
                   state.contains(QStringLiteral("MAXIMIZED_HORZ"));
        },
        10000));
}

TEST(WBTestDesktop, AMinimizedWindowIsIconicInTheClientListUntilActivated)
{
    WBTestDesktop desktop;
    ASSERT_TRUE(desktop.start()) << desktop.error().toStdString();
    QWidget window;
    const Window shown =
        showTitled(desktop, window, QStringLiteral("Minimized Window"), {240, 120});
    ASSERT_EQ(shown, idOf(window));
    EXPECT_EQ(desktop.wmState(shown), 1);
    EXPECT_TRUE(desktop.clientList().contains(shown));

    // Off the screen and out of the stack, still the window manager's.
    window.showMinimized();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return desktop.wmState(shown) == 3 &&
                   desktop.windowState(shown).contains(QStringLiteral("HIDDEN"));
        },
        10000))
        << "WM_STATE " << desktop.wmState(shown);
    EXPECT_FALSE(desktop.isShown(shown));
    EXPECT_FALSE(desktop.stackingOrder().contains(shown));
    EXPECT_EQ(desktop.waitForClient(QStringLiteral("^Minimized Window$"), 0), shown);
    EXPECT_EQ(desktop.waitForWindow(QStringLiteral("^Minimized Window$"), 0), 0u);

    // As a click on its taskbar entry: up, normal and active.
    ASSERT_TRUE(desktop.activate(shown));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return desktop.isShown(shown) && desktop.wmState(shown) == 1 &&
                   desktop.activeWindow() == shown;
        },
        10000))
        << "WM_STATE " << desktop.wmState(shown) << " active " << desktop.activeWindow();
    EXPECT_EQ(desktop.stackingOrder().value(0), shown);
}
