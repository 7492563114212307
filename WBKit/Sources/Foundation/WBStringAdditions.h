#pragma once

#include <QString>

// String helpers of the kit: script literals, quantities, trimming and substring tests.
namespace WBStringAdditions {

// Every UTF-16 unit as four upper-case hexadecimal digits.
QString toUCS2Digits(const QString& string);

// A script expression whose value is the string as Unicode text: pieces of at most 60 UTF-16
// units, each "(«data utxt<digits>» as Unicode text)", joined with " & ". A piece never ends
// between the two units of a surrogate pair. The empty string gives the empty string.
QString toAppleScriptUnicodeText(const QString& string);

// A new UUID in its standard upper-case form, without braces.
QString UUIDString();

// "1 day", "0 days", "2 days": the quantity, a space and the word that fits it.
QString stringWithQuantitySingularDescriptionPluralDescription(qint64 quantity,
                                                               const QString& singular,
                                                               const QString& plural);

// "45 seconds" below a minute, else days, hours and minutes that are not zero ("1 day 1 minute").
QString stringWithHumanDescriptionOfTimeInterval(double seconds);

// Every occurrence of target replaced; the string itself when target or replacement is null
// or target is empty.
QString stringByReplacingSubstringWithString(const QString& string, const QString& target,
                                             const QString& replacement);

// Whether substring occurs in string (case-sensitive); an empty substring never does.
bool hasSubstring(const QString& string, const QString& substring);
// The same, ignoring case when asked.
bool hasSubstringIgnoreCase(const QString& string, const QString& substring, bool ignoreCase);

// Without leading and trailing white space and line ends.
QString stringByTrimming(const QString& string);

} // namespace WBStringAdditions
