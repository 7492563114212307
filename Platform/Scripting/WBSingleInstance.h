#pragma once

#include <QDBusConnection>
#include <QStringList>

// A second launch hands its request to the instance that owns the scripting name.
namespace WBSingleInstance {
// Asks the running instance to open each URL, or to show its recorder window when there is
// none; true when it answered every call, done or refused because it is launching.
bool handOff(const QStringList& urls, const QDBusConnection& bus = QDBusConnection::sessionBus(),
             int timeoutMs = 5000);
} // namespace WBSingleInstance
