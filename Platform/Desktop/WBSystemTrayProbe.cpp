/*
 * Asks the session bus and, under X11, the X server whether anything will show a tray icon, each
 * on its own thread so that start-up does not wait. startAhead() launches the questions and leaves
 * their futures in one shared object; isSystemTrayAvailable() collects them, blocking until both
 * are answered. Collecting uses the futures up, so later calls fall back to Qt's own check. The
 * futures are not locked, so both functions belong on one thread.
 */
#include "WBSystemTrayProbe.h"

#include "WBXcb.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QSystemTrayIcon>

#include <future>

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

// The two places are looked at side by side.
struct Ahead
{
    std::future<bool> statusNotifierHost;
    std::future<bool> xembedTray;
};

Ahead& ahead()
{
    static Ahead probes;
    return probes;
}

// Messages go through the connection itself, which may be used from any thread.
QDBusMessage call(const QDBusMessage& message)
{
    // At most two seconds per call, so a bus that does not answer delays the probe by about four
    // seconds for its two calls.
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 2000);
}

bool statusNotifierHostIsRegistered()
{
    // The owner is asked for first, because a call sent straight to a name without one could make
    // the bus start a service for it.
    QDBusMessage hasOwner = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    hasOwner << kWatcher;
    const QDBusMessage owned = call(hasOwner);
    if (owned.type() != QDBusMessage::ReplyMessage || owned.arguments().isEmpty() ||
        !owned.arguments().constFirst().toBool())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kWatcher, QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = call(get);
    // Properties.Get wraps its value in a D-Bus variant, which has to be unpacked before the
    // boolean can be read.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
}

bool xembedTrayIsOwned()
{
    int screen = 0;
    // A connection of its own keeps this thread off Qt's. xcb_connect() returns an object even
    // when it fails, hence the error check, and the disconnect in either case. It also sets the
    // screen: 0 gives the selection "_NET_SYSTEM_TRAY_S0".
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    const bool owned =
        !xcb_connection_has_error(connection) &&
        WBXcb::isSelectionOwned(connection,
                                ("_NET_SYSTEM_TRAY_S" + QByteArray::number(screen)).constData());
    xcb_disconnect(connection);
    return owned;
}

} // namespace

void WBSystemTrayProbe::startAhead()
{
    Ahead& probes = ahead();
    // A probe whose answer is still to be collected is not started twice.
    if (probes.statusNotifierHost.valid())
        return;
    probes.statusNotifierHost = std::async(std::launch::async, statusNotifierHostIsRegistered);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        probes.xembedTray = std::async(std::launch::async, xembedTrayIsOwned);
}

bool WBSystemTrayProbe::isSystemTrayAvailable()
{
    Ahead& probes = ahead();
    if (!probes.statusNotifierHost.valid())
        return QSystemTrayIcon::isSystemTrayAvailable();
    const bool statusNotifierHost = probes.statusNotifierHost.get();
    // Left invalid on platforms other than xcb, which counts as no tray. Both futures are read
    // before the answers are combined, so neither is left over when the first is true.
    const bool xembedTray = probes.xembedTray.valid() && probes.xembedTray.get();
    return statusNotifierHost || xembedTray;
}
