/*
 * Publishes the scripting adaptor on a bus under a fixed path and name, and withdraws it again.
 * The two flags record which registration steps succeeded, so unregister() undoes just those and
 * may be called repeatedly.
 */
#include "WBScriptingService.h"

#include "WBScriptingAdaptor.h"

#include <QDBusConnectionInterface>

QString WBScriptingService::serviceName()
{
    return QStringLiteral("org.warblet.Warblet");
}
QString WBScriptingService::objectPath()
{
    return QStringLiteral("/org/warblet/Warblet");
}
QString WBScriptingService::interfaceName()
{
    return QStringLiteral("org.warblet.Warblet");
}

QString WBScriptingService::launchingErrorName()
{
    return QStringLiteral("org.warblet.Warblet.Error.Launching");
}

WBScriptingService::WBScriptingService(WBScriptingTarget& target, QObject* parent)
    : QObject(parent), mBus(QString())
{
    // The parent owns the adaptor. ExportAdaptors exports adaptors that are children of the
    // registered object, so it has to exist before registerOnBus().
    new WBScriptingAdaptor(this, *this, target);
}

WBScriptingService::~WBScriptingService()
{
    unregister();
}

WBScriptingService::Registration WBScriptingService::registerOnBus(const QDBusConnection& bus)
{
    // Must come before mBus is replaced, since the earlier registration belongs to the old
    // connection.
    unregister();
    mBus = bus;
    if (!mBus.isConnected())
        return Registration::NoBus;
    // The object is registered before the name, so a client that sees the name appear finds the
    // object already there.
    mObjectRegistered = mBus.registerObject(objectPath(), this, QDBusConnection::ExportAdaptors);
    if (!mObjectRegistered)
        return Registration::NameTaken;
    // The name is asked for without queueing: a running instance keeps it.
    mServiceRegistered = mBus.registerService(serviceName());
    if (!mServiceRegistered) {
        unregister();
        return Registration::NameTaken;
    }
    return Registration::Registered;
}

void WBScriptingService::unregister()
{
    if (mServiceRegistered)
        mBus.unregisterService(serviceName());
    if (mObjectRegistered)
        mBus.unregisterObject(objectPath());
    mServiceRegistered = false;
    mObjectRegistered = false;
}
