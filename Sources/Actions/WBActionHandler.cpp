/*
 * Keeps an ordered registry from keys to handler classes, filled at its first use, and gives
 * handlers their shared base behaviour. Lookups by key or title go through that registry, while
 * lookups by class name go through classNamed. The static methods a handler class has to redeclare
 * throw when they are reached on the base.
 */
#include "WBActionHandler.h"

#include "WBAppleScriptActionHandler.h"
#include "WBMailActionHandler.h"
#include "WBNotificationCenter.h"
#include "WBProgrammingError.h"

#include <QList>
#include <QPair>

const QString WBActionHandler::kWBDidEndPerformingActionNotification =
    QStringLiteral("WB_WL_DID_END_PERFORMING_ACTION_NOTIFICATION");
const QString WBActionHandler::kPathKey = QStringLiteral("path");
const QString WBActionHandler::kNoteKey = QStringLiteral("note");
const QString WBActionHandler::kScriptURLKey = QStringLiteral("scriptURL");

const QString WBActionHandler::kRemindHandlerClassName = QStringLiteral("WBRemindActionHandler");

namespace {

using Registry = QList<QPair<QString, const WBActionHandlerClass*>>;

// Kept outside registry() so that isRegistryInitialized can ask without starting the fill.
bool gRegistryInitialized = false;

Registry& registry()
{
    static Registry entries;
    if (!gRegistryInitialized) {
        // Set before the calls below: a registerAction that calls registerActionClass comes back
        // into this function and must get the list, not start the fill again.
        gRegistryInitialized = true;
        WBMailActionHandler::registerAction();
        if (const WBActionHandlerClass* remind =
                WBActionHandler::classNamed(WBActionHandler::kRemindHandlerClassName))
            remind->registerAction();
        WBAppleScriptActionHandler::registerAction();
    }
    return entries;
}

const WBActionHandlerClass* registeredClass(const QString& key)
{
    for (const auto& entry : registry())
        if (entry.first == key)
            return entry.second;
    return nullptr;
}

} // namespace

bool WBActionHandler::isRegistryInitialized()
{
    return gRegistryInitialized;
}

namespace {

// Being noreturn, it lets the callers that declare a QString result end without a return
// statement.
[[noreturn]] void abstractMethod(const char* name)
{
    throw WBProgrammingError(
        QStringLiteral("%1 - This method is abstract\n").arg(QString::fromLatin1(name)));
}

} // namespace

std::unique_ptr<WBActionHandler> WBActionHandler::actionWithKey(const QString& key,
                                                                const WBActionServices& services)
{
    const WBActionHandlerClass* handlerClass = registeredClass(key);
    return handlerClass ? handlerClass->create(services) : nullptr;
}

void WBActionHandler::registerActionClass(const WBActionHandlerClass& handlerClass,
                                          const QString& key)
{
    Registry& entries = registry();
    for (auto& entry : entries) {
        if (entry.first == key) {
            // Replacing in place keeps one entry per key and its position in the list. Only the
            // address is stored, so the class object must outlive the registry.
            entry.second = &handlerClass;
            return;
        }
    }
    entries.append({key, &handlerClass});
}

QList<const WBActionHandlerClass*> WBActionHandler::registeredActions()
{
    QList<const WBActionHandlerClass*> classes;
    for (const auto& entry : registry())
        classes.append(entry.second);
    return classes;
}

QString WBActionHandler::displayNameWithKey(const QString& key)
{
    const WBActionHandlerClass* handlerClass = registeredClass(key);
    return handlerClass ? handlerClass->displayName() : QString();
}

QString WBActionHandler::actionKeyWithName(const QString& name)
{
    // Titles are compared exactly and the first match in registration order wins.
    for (const WBActionHandlerClass* handlerClass : registeredActions())
        if (handlerClass->displayName() == name)
            return handlerClass->actionKey();
    return QString();
}

void WBActionHandler::registerAction()
{
    abstractMethod("+[WBActionHandler registerAction]");
}

QString WBActionHandler::actionKey()
{
    abstractMethod("+[WBActionHandler actionKey]");
}

QString WBActionHandler::displayName()
{
    abstractMethod("+[WBActionHandler displayName]");
}

void WBActionHandler::performAction(const QVariantMap&)
{
    abstractMethod("-[WBActionHandler performAction:]");
}

void WBActionHandler::releaseSelf()
{
    // Deferred, so the member function that calls this can still finish on a live object.
    deleteLater();
}

void WBActionHandler::postDidEndPerformingAction()
{
    // Only the name is passed, so this call does not tell observers which handler ended.
    WBNotificationCenter::defaultCenter().post(kWBDidEndPerformingActionNotification);
}
