#pragma once

#include "WBPropertyList.h"
#include "WBTestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

// The hot key's shortcut as an earlier run of the program saved it in its settings.

// The event modifier flags of Ctrl+Alt (control and option).
constexpr qlonglong kWBControlAndOptionFlags = (1 << 18) | (1 << 19);
inline const QString kWBSettingsFile = QStringLiteral(".config/Warblet/org.warblet.Warblet.plist");

// Writes the settings with the shortcut of the key symbol and the flags as the only one.
inline bool WBSaveShortcut(const WBTestHome& home, qlonglong keySym,
                           qlonglong modifierFlags = kWBControlAndOptionFlags)
{
    return QDir().mkpath(QFileInfo(home.file(kWBSettingsFile)).path()) &&
           WBPropertyList::writeFile(
               home.file(kWBSettingsFile),
               QVariantMap{{"recordShortcut",
                            QVariantMap{{"keyCode", keySym}, {"modifierFlags", modifierFlags}}}});
}
