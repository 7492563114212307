#pragma once

#include "WBPropertyList.h"
#include "WBTestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// What a whole-program test gives the program in its files before it starts, and reads back
// from its settings: the mode it runs in, its settings, the window frames it keeps.

// The program starts in the tray (LSUIElement "1") or in the taskbar ("0").
inline bool WBWriteProgramMode(const WBTestHome& home, bool tray)
{
    const QString path = home.file(QStringLiteral(".config/Warblet/Info.plist"));
    QDir().mkpath(QFileInfo(path).path());
    return WBPropertyList::writeFile(
        path, QVariantMap{{QStringLiteral("LSUIElement"),
                           tray ? QStringLiteral("1") : QStringLiteral("0")}});
}

inline QString WBSettingsFile(const WBTestHome& home)
{
    return home.file(QStringLiteral(".config/Warblet/org.warblet.Warblet.plist"));
}

inline bool WBWriteSettings(const WBTestHome& home, const QVariantMap& settings)
{
    QDir().mkpath(QFileInfo(WBSettingsFile(home)).path());
    return WBPropertyList::writeFile(WBSettingsFile(home), settings);
}

// The frame kept under the autosave name, as the program last wrote it.
inline std::optional<QRect> WBSavedFrame(const WBTestHome& home, const QString& name)
{
    const QString text = WBPropertyList::readFile(WBSettingsFile(home))
                             .toMap()
                             .value(QStringLiteral("NSWindow Frame ") + name)
                             .toString();
    const QStringList numbers = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (numbers.size() < 4)
        return std::nullopt;
    return QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
}
