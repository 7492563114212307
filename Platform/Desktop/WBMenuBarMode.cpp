/*
 * Decides between tray and taskbar mode from one key of a property list and stores the user's
 * choice. Reading goes through the effective file, the user's or else the shipped one, while
 * writing goes to the user's file alone, so the shipped one stays as installed.
 */
#include "WBMenuBarMode.h"

#include "WBPaths.h"
#include "WBPropertyList.h"
#include "WBResources.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

namespace WBMenuBarMode {

namespace {

const QString kKey = QStringLiteral("LSUIElement");

QVariantMap readDictionary(const QString& path, bool* ok)
{
    // An empty path or a root that is no dictionary gives ok = false and an empty map, so callers
    // need no check of their own before looking up keys.
    const QVariant root = path.isEmpty() ? QVariant() : WBPropertyList::readFile(path);
    *ok = root.typeId() == QMetaType::QVariantMap;
    return root.toMap();
}

} // namespace

QString userInfoPlistPath()
{
    return WBPaths::preferencesFolder() + QStringLiteral("/Info.plist");
}

QString effectiveInfoPlistPath()
{
    const QString user = userInfoPlistPath();
    if (QFileInfo::exists(user)) {
        bool ok = false;
        // Read only to see that it is a dictionary: a damaged user file is passed over for the
        // shipped one.
        readDictionary(user, &ok);
        if (ok)
            return user;
    }
    return WBResources::path(QStringLiteral("Info.plist"));
}

bool isMenuAppValue(const QVariant& value)
{
    return value.typeId() == QMetaType::QString && value.toString() == QLatin1String("1");
}

bool readIsMenuApp()
{
    bool ok = false;
    const QVariantMap info = readDictionary(effectiveInfoPlistPath(), &ok);
    return ok && isMenuAppValue(info.value(kKey));
}

bool writeIsMenuApp(bool isMenuApp, QString* error)
{
    bool ok = false;
    // Here ok is not needed: when neither file reads, the map is empty and the new file holds this
    // key alone.
    QVariantMap info = readDictionary(effectiveInfoPlistPath(), &ok);
    info.insert(kKey, isMenuApp ? QStringLiteral("1") : QStringLiteral("0"));
    QDir().mkpath(WBPaths::preferencesFolder());
    return WBPropertyList::writeFile(userInfoPlistPath(), info, error);
}

bool runsAsMenuApp(bool isMenuApp, bool systemTrayAvailable)
{
    return isMenuApp && systemTrayAvailable;
}

} // namespace WBMenuBarMode
