// The test environment's private session bus carries a call from one connection to another.

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

// One process plays both ends of a D-Bus call: the adaptor, exported on the shared session
// connection, prefixes the text it is given, and a second, separately named connection reaches it
// by service name, path and interface.
class EchoAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.warblet.Test.Echo")

public:
    explicit EchoAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}

public slots:
    QString Echo(const QString& text) { return QStringLiteral("echo:") + text; }
};

TEST(EnvironmentDBus, CallTravelsThroughThePrivateBus)
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    // Every string contains the empty one, so with this variable unset the address check below
    // would pass for whatever bus is in use.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"));
    ASSERT_TRUE(address.contains(qEnvironmentVariable("XDG_RUNTIME_DIR")))
        << "run inside scripts/test-env";

    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    QObject service;
    // The parent owns the adaptor and deletes it. registerObject exports adaptors by default, so
    // the plain QObject needs no slots of its own.
    new EchoAdaptor(&service);
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.warblet.Test")));
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/Echo"), &service));

    QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
    ASSERT_TRUE(client.isConnected());
    // Different unique names show that the bus sees two connections, so the call has to pass
    // through it.
    ASSERT_NE(client.baseService(), bus.baseService());
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.warblet.Test"), QStringLiteral("/Echo"),
        QStringLiteral("org.warblet.Test.Echo"), QStringLiteral("Echo"));
    message << QStringLiteral("hello");
    // The service answers from this thread's event loop, so call asynchronously and wait.
    QDBusPendingCall call = client.asyncCall(message);
    ASSERT_TRUE(QTest::qWaitFor([&] { return call.isFinished(); }, 5000));
    QDBusReply<QString> reply = call.reply();
    ASSERT_TRUE(reply.isValid()) << reply.error().message().toStdString();
    EXPECT_EQ(reply.value(), QStringLiteral("echo:hello"));
    // Qt keeps connections by name; without this, a later connectToBus with "client" would get
    // this same one back.
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
}

#include "SessionBusTest.moc"
