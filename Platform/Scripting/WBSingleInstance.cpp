/*
 * Passes a launch's request over D-Bus to the running instance: an OpenURL call for each URL, or a
 * single Activate when there are none, each sent through one blocking helper that reduces the
 * reply to true or false.
 */
#include "WBSingleInstance.h"

#include "WBScriptingService.h"

#include <QDBusMessage>

namespace WBSingleInstance {

namespace {

bool call(const QDBusConnection& bus, const QString& method, const QVariantList& arguments,
          int timeoutMs)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        WBScriptingService::serviceName(), WBScriptingService::objectPath(),
        WBScriptingService::interfaceName(), method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMs);
    // An instance that is launching has its launch's window in front, which comes first.
    return reply.type() == QDBusMessage::ReplyMessage ||
           reply.errorName() == WBScriptingService::launchingErrorName();
}

} // namespace

bool handOff(const QStringList& urls, const QDBusConnection& bus, int timeoutMs)
{
    if (!bus.isConnected())
        return false;
    if (urls.isEmpty())
        return call(bus, QStringLiteral("Activate"), {}, timeoutMs);
    bool answered = true;
    // The call stands left of && so that later URLs still go out after one fails. The timeout
    // counts per call: three unanswered URLs at 5000 ms can block for 15 seconds.
    for (const QString& url : urls)
        answered = call(bus, QStringLiteral("OpenURL"), {url}, timeoutMs) && answered;
    return answered;
}

} // namespace WBSingleInstance
