/*
 * Validates a line edit's text by trial parsing with a formatter, and rewrites readable text in
 * the formatter's own form.
 */
#include "WBFormatterValidator.h"

#include "WBFormatter.h"

WBFormatterValidator::WBFormatterValidator(const WBFormatter& formatter, QObject* parent)
    : QValidator(parent), mFormatter(formatter)
{
}

QValidator::State WBFormatterValidator::validate(QString& input, int&) const
{
    QVariant value;
    // Unreadable text is Intermediate, not Invalid, so a half-typed value can still be completed.
    return mFormatter.getObjectValueForStringErrorDescription(&value, input, nullptr)
               ? Acceptable
               : Intermediate;
}

void WBFormatterValidator::fixup(QString& input) const
{
    QVariant value;
    if (mFormatter.getObjectValueForStringErrorDescription(&value, input, nullptr))
        input = mFormatter.stringForObjectValue(value);
}
