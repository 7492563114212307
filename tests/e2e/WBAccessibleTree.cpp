/*
 * Reads another process's accessibility tree with blocking calls on the session bus. The fake bus
 * object has to be registered before the program asks for the accessibility bus, so that the
 * program exports its tree where the test looks. A process id then leads to a root object, the
 * root to its children, and each object to its name. Failed tree calls end as empty values, not
 * errors, so the wait can simply ask again.
 */
#include "WBAccessibleTree.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTest>

#include <functional>

namespace {
const QString kAccessibleRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
} // namespace

WBFakeAccessibilityBus::WBFakeAccessibilityBus(QDBusConnection bus) : mBus(std::move(bus))
{
    // The object goes first so that it can answer as soon as the name is visible; if that fails,
    // the name is not claimed.
    mRegistered = mBus.registerObject(QStringLiteral("/org/a11y/bus"), this,
                                      QDBusConnection::ExportAllSlots) &&
                  mBus.registerService(QStringLiteral("org.a11y.Bus"));
}

WBFakeAccessibilityBus::~WBFakeAccessibilityBus()
{
    mBus.unregisterService(QStringLiteral("org.a11y.Bus"));
    mBus.unregisterObject(QStringLiteral("/org/a11y/bus"));
}

QString WBFakeAccessibilityBus::GetAddress()
{
    return qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
}

QVariant WBAccessibleProperty(const WBAccessible& object, const QString& name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(object.service, object.path,
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QStringLiteral("org.a11y.atspi.Accessible") << name;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QVariant();
    return reply.arguments().first().value<QDBusVariant>().variant();
}

QList<WBAccessible> WBAccessibleChildren(const WBAccessible& object)
{
    QList<WBAccessible> children;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(object.service, object.path, "org.a11y.atspi.Accessible",
                                       "GetChildren"),
        QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return children;
    // The reply is an array of (bus name, object path) structures with no registered C++ type, so
    // it is unpacked by hand in exactly that order.
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        WBAccessible child;
        QDBusObjectPath path;
        list.beginStructure();
        list >> child.service >> path;
        list.endStructure();
        child.path = path.path();
        children << child;
    }
    list.endArray();
    return children;
}

QStringList WBAccessibleNames(const WBAccessible& root)
{
    QStringList names;
    std::function<void(const WBAccessible&, int)> walk = [&](const WBAccessible& object,
                                                             int depth) {
        names << WBAccessibleProperty(object, QStringLiteral("Name")).toString();
        // The root is depth 0, so objects down to depth 12 are named; the limit also ends the walk
        // if the tree links back to itself.
        if (depth < 12)
            for (const WBAccessible& child : WBAccessibleChildren(object))
                walk(child, depth + 1);
    };
    walk(root, 0);
    return names;
}

WBAccessible WBAccessibleApplication(qint64 pid)
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    for (const QString& name : bus->registeredServiceNames().value()) {
        // Skipping the well-known names avoids trying one connection twice. A process may still
        // hold several connections, so the search goes on past those whose root has no children.
        if (!name.startsWith(QLatin1Char(':')) || bus->servicePid(name).value() != pid)
            continue;
        const WBAccessible root{name, kAccessibleRoot};
        if (!WBAccessibleChildren(root).isEmpty())
            return root;
    }
    return {};
}

QStringList WBWaitForAccessibleName(qint64 pid, const QString& text, int timeoutMs)
{
    QStringList names;
    // The names come back without the text until the window has it.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            // The root is looked up again on each poll, as the program may not have exported it
            // yet.
            const WBAccessible root = WBAccessibleApplication(pid);
            names = root.service.isEmpty() ? QStringList() : WBAccessibleNames(root);
            return names.contains(text);
        },
        timeoutMs));
    return names;
}
