#pragma once

#include <QString>

// In-place editing helpers for strings.
namespace WBMutableStringAdditions {

// Inserts prefix at the start of string.
void prependString(QString& string, const QString& prefix);

// Removes leading and trailing white space and line ends; returns string.
QString& trim(QString& string);

// Replaces every occurrence of target (case-sensitive) and answers how many were replaced;
// an empty target replaces nothing.
unsigned replaceOccurrencesOfStringWithString(QString& string, const QString& target,
                                              const QString& replacement);

} // namespace WBMutableStringAdditions
