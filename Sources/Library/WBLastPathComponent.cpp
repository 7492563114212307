/*
 * Answers the last component of a path, dropping one trailing slash first because QFileInfo gives
 * "a/b/" an empty file name.
 */
#include "WBLastPathComponent.h"

#include <QFileInfo>

QVariant WBLastPathComponent::transformedValue(const QVariant& value) const
{
    const QString path = value.toString();
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        return QFileInfo(path.chopped(1)).fileName();
    return path == QLatin1String("/") ? path : QFileInfo(path).fileName();
}
