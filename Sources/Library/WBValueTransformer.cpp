/*
 * Keeps the process-wide table of transformers by name and supplies the counting phrase that the
 * count transformers share.
 */
#include "WBValueTransformer.h"

#include "WBLocalizedString.h"

#include <QHash>

namespace {

// A static inside the function is built on first use, so registration does not depend on the order
// in which files initialize their globals.
QHash<QString, std::shared_ptr<const WBValueTransformer>>& registry()
{
    static QHash<QString, std::shared_ptr<const WBValueTransformer>> transformers;
    return transformers;
}

} // namespace

WBValueTransformer::~WBValueTransformer() = default;

void WBValueTransformer::setValueTransformerForName(
    std::shared_ptr<const WBValueTransformer> transformer, const QString& name)
{
    // Registering a name again replaces its transformer, and a null transformer removes the name.
    if (transformer)
        registry().insert(name, std::move(transformer));
    else
        registry().remove(name);
}

std::shared_ptr<const WBValueTransformer>
WBValueTransformer::valueTransformerForName(const QString& name)
{
    // An unknown name gives a null pointer.
    return registry().value(name);
}

QString WBValueTransformer::countPhrase(const QVariant& value, const char* one, const char* many)
{
    // toInt() answers 0 for a value that is no number, so such a value reads like a count of zero.
    const int n = value.toInt();
    if (n == 0)
        return QString::fromLatin1("");
    if (n == 1)
        return WBLocalizedString(one);
    return WBLocalizedString(many).arg(n);
}
