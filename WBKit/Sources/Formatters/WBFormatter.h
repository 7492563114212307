#pragma once

#include <QString>
#include <QVariant>

// The interface of a field formatter: shows a value as text and reads text back into a value.
class WBFormatter
{
public:
    virtual ~WBFormatter() = default;

    // The text for value; the null string when value is not of the formatter's kind.
    virtual QString stringForObjectValue(const QVariant& value) const = 0;

    // Reads string into *value and answers true; on failure leaves *value as it was, puts
    // the reason into *error when error is given, and answers false.
    virtual bool getObjectValueForStringErrorDescription(QVariant* value, const QString& string,
                                                         QString* error) const = 0;
};
