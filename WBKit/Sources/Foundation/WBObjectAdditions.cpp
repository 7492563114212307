/*
 * Reads and writes Qt properties by name; a dotted path is followed by repeating the single-name
 * read.
 */
#include "WBObjectAdditions.h"

#include <QObject>

namespace WBObjectAdditions {

QVariant v(const QObject* object, const QString& key)
{
    return object == nullptr ? QVariant() : object->property(key.toUtf8().constData());
}

QVariant vp(const QObject* object, const QString& keyPath)
{
    const QStringList keys = keyPath.split(QLatin1Char('.'));
    QVariant value;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        value = v(object, keys.at(i));
        // A value that holds no object gives a null pointer, for which v answers an invalid
        // QVariant, so a broken path ends as invalid.
        if (i + 1 < keys.size())
            object = value.value<QObject*>();
    }
    return value;
}

void svFk(QObject* object, const QVariant& value, const QString& key)
{
    object->setProperty(key.toUtf8().constData(), value);
}

} // namespace WBObjectAdditions
