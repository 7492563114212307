#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>

// A one-way conversion of a model value for display, registered by name.
class WBValueTransformer
{
public:
    virtual ~WBValueTransformer();

    virtual QVariant transformedValue(const QVariant& value) const = 0;
    virtual QMetaType transformedValueClass() const { return QMetaType::fromType<QString>(); }
    virtual bool allowsReverseTransformation() const { return false; }

    static void setValueTransformerForName(std::shared_ptr<const WBValueTransformer> transformer,
                                           const QString& name);
    static std::shared_ptr<const WBValueTransformer> valueTransformerForName(const QString& name);

protected:
    // "" for 0, the localized one for 1, else the localized many (with %1) filled with the count.
    static QString countPhrase(const QVariant& value, const char* one, const char* many);
};
