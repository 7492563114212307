/*
 * Maps typed accessors onto the attributes of a stored object by key and works out the rest on
 * demand: the path from the alias record, the title from the handler class, the picture from the
 * icon string. The class keeps no copy of these derived values, so a changed attribute shows at
 * the next call.
 */
#include "WBAction.h"

#include "WBActionHandler.h"
#include "WBAlias.h"
#include "WBImageCache.h"
#include "WBManagedObjectContext.h"
#include "WBManagedObjectModel.h"
#include "WBPersistentStoreCoordinator.h"
#include "WBResources.h"

#include <QDateTime>
#include <QFileInfo>

const QString WBAction::kScriptHandlerClassName = QStringLiteral("WBAppleScriptActionHandler");

QString WBAction::name() const
{
    return value(QStringLiteral("name")).toString();
}
void WBAction::setName(const QString& name)
{
    // A null string clears the attribute, but an empty one that is not null is stored; the handler
    // follows the same rule, while alias and icon clear on either.
    setValue(QStringLiteral("name"), name.isNull() ? QVariant() : QVariant(name));
}
QByteArray WBAction::alias() const
{
    return value(QStringLiteral("alias")).toByteArray();
}
void WBAction::setAlias(const QByteArray& alias)
{
    setValue(QStringLiteral("alias"), alias.isEmpty() ? QVariant() : QVariant(alias));
}
bool WBAction::active() const
{
    return value(QStringLiteral("active")).toBool();
}
void WBAction::setActive(bool active)
{
    setValue(QStringLiteral("active"), active);
}
bool WBAction::system() const
{
    return value(QStringLiteral("system")).toBool();
}
void WBAction::setSystem(bool system)
{
    setValue(QStringLiteral("system"), system);
}
QString WBAction::handler() const
{
    return value(QStringLiteral("handler")).toString();
}
void WBAction::setHandler(const QString& handler)
{
    setValue(QStringLiteral("handler"), handler.isNull() ? QVariant() : QVariant(handler));
}
double WBAction::sort() const
{
    return value(QStringLiteral("sort")).toDouble();
}
void WBAction::setSort(double sort)
{
    setValue(QStringLiteral("sort"), sort);
}
QString WBAction::icon() const
{
    return value(QStringLiteral("icon")).toString();
}
void WBAction::setIcon(const QString& icon)
{
    setValue(QStringLiteral("icon"), icon.isEmpty() ? QVariant() : QVariant(icon));
}

QString WBAction::path() const
{
    const QByteArray record = alias();
    return record.isEmpty() ? QString() : WBAlias::resolve(record);
}

void WBAction::setPath(const QString& path)
{
    setAlias(path.isEmpty() ? QByteArray() : WBAlias::dataFromPath(path));
}

QString WBAction::displayName() const
{
    // Script actions share one handler class, so its title could not tell them apart.
    if (handler() == kScriptHandlerClassName)
        return name();
    const WBActionHandlerClass* handlerClass = WBActionHandler::classNamed(handler());
    return handlerClass ? handlerClass->displayName() : QString();
}

QImage WBAction::imageFromIconPath() const
{
    const QString iconPath = icon();
    QImage image;
    if (iconPath.isEmpty()) {
        image = WBImageCache::image(QStringLiteral("script"));
    } else if (!iconPath.contains(QLatin1Char('/'))) {
        // A bare name such as mail.png is tried as images/mail.png first, then at the top of the
        // resources.
        QString resource = WBResources::path(QStringLiteral("images/") + iconPath);
        if (resource.isEmpty())
            resource = WBResources::path(iconPath);
        image = WBImageCache::readPNG(resource);
    } else {
        image.load(iconPath);
    }
    if (image.isNull())
        return image;
    // The aspect ratio is not kept: a 64 x 32 picture is squeezed to 32 x 32.
    return image.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool WBAction::canDeactivate() const
{
    WBManagedObjectContext* context = managedObjectContext();
    if (!context)
        return true;
    const auto request =
        context->persistentStoreCoordinator()->managedObjectModel()->fetchRequestTemplate(
            QStringLiteral("activeActions"));
    if (!request)
        return true;
    const auto active = context->executeFetchRequest(*request);
    // With two active actions either may go; with one that is another object, this action is
    // already inactive.
    if (active.size() != 1)
        return true;
    return active.first() != this;
}

QVariant WBAction::valueForKey(const QString& key) const
{
    // These two values are computed, so they are answered here before the base looks among its own
    // keys.
    if (key == QLatin1String("displayName"))
        return displayName();
    if (key == QLatin1String("path"))
        return path();
    return WBManagedObject::valueForKey(key);
}

void WBAction::awakeFromInsert()
{
    WBManagedObject::awakeFromInsert();
    // The insertion time puts a new action after older ones in an ascending list; system actions
    // get small consecutive numbers from the controller afterwards.
    setSort(WBStoreDate::secondsSinceReferenceDate(QDateTime::currentDateTimeUtc()));
}

void WBAction::useEntityClass(WBManagedObjectModel& model)
{
    // The controller finds actions by dynamic_cast, so objects made without this factory would be
    // left out of its lists.
    model.entity(QStringLiteral("Action"))->setFactory([] { return std::make_unique<WBAction>(); });
}
