// A status-notifier watcher with a host, as a desktop's panel provides one: it owns
// org.kde.StatusNotifierWatcher, prints "ready" once it does, and prints "registered <service>"
// for each item that registers.

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>

#include <cstdio>

// Exports the watcher's interface on behalf of its parent object. The properties tell a program
// that a host is present, and each registration is kept, printed for whoever started this process,
// and announced by signal.
class WBFakeWatcherAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    explicit WBFakeWatcherAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}

    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return mItems; }

public slots:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message)
    {
        // An item may pass an object path instead of a bus name; then the sender's name is taken.
        // "/StatusNotifierItem" sent by ":1.42" is printed as "registered :1.42".
        const QString name = service.startsWith(QLatin1Char('/')) ? message.service() : service;
        mItems << name;
        std::printf("registered %s\n", qPrintable(name));
        // Output to a pipe is buffered in full, so without the flush a waiting reader would not
        // see the line.
        std::fflush(stdout);
        emit StatusNotifierItemRegistered(name);
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    QStringList mItems;
};

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QObject watcher;
    // The parent owns the adaptor, and registerObject() exports the adaptors it finds on the
    // object.
    new WBFakeWatcherAdaptor(&watcher);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object comes before the name: whoever sees the name appear can call the object right
    // away. If either fails, the process ends with 1 and never prints "ready".
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}

#include "WBFakeStatusNotifierWatcher.moc"
