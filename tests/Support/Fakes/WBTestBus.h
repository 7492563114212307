#pragma once

#include <QDBusConnection>
#include <QString>

// A connection of its own to the test environment's session bus, closed with the object.
class WBTestBus
{
public:
    explicit WBTestBus(const QString& name)
        : mName(name), mBus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name))
    {
    }
    ~WBTestBus() { QDBusConnection::disconnectFromBus(mName); }
    QDBusConnection& bus() { return mBus; }

private:
    QString mName;
    QDBusConnection mBus;
};
