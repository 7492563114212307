#include "WBSoundTheme.h"

#include <QDir>
#include <QFileInfo>

namespace WBSoundTheme {

namespace {

const QString kExtension = QStringLiteral(".oga");

} // namespace

QStringList soundNames(const QString& folder)
{
    QStringList names = QDir(folder).entryList({QLatin1Char('*') + kExtension}, QDir::Files);
    for (QString& name : names)
        name.chop(kExtension.size());
    // Sorted without the extension: "message" comes before "message-new-instant".
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString pathForSound(const QString& name, const QString& folder)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const QFileInfo file(QDir(folder).filePath(name + kExtension));
    if (file.isFile())
        return file.filePath();
    if (name == QStringLiteral("Hero"))
        return pathForSound(QStringLiteral("alarm-clock-elapsed"), folder);
    return {};
}

} // namespace WBSoundTheme
