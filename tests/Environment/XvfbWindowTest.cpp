// The test environment's X server maps a real window.

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

// Shows a Qt widget, then asks the X server for the window's state over Qt's own xcb connection,
// so the result does not rest on Qt's record of it.
TEST(EnvironmentX11, WindowIsMappedOnTheXServer)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);

    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    xcb_connection_t* connection = x11->connection();
    const auto cookie = xcb_get_window_attributes(connection, xcb_window_t(window.winId()));
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(connection, cookie, nullptr);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->map_state, XCB_MAP_STATE_VIEWABLE);
    // xcb hands over replies allocated with malloc, which the caller must free.
    free(reply);
}
