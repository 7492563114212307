#pragma once

#include "WBFormatter.h"

#include <optional>

// Shows a number of whole seconds as "mm:ss" or "hh:mm:ss" and reads such text back.
class WBTimeFormatter : public WBFormatter
{
public:
    // Numbers only; fractions of a second are dropped.
    QString stringForObjectValue(const QVariant& value) const override;
    // Stores a qlonglong of seconds; the error text is "Couldn't convert to time".
    bool getObjectValueForStringErrorDescription(QVariant* value, const QString& string,
                                                 QString* error) const override;

    static QString stringForSeconds(qint64 seconds);
    static std::optional<qint64> secondsForString(const QString& string);
};
