/*
 * Edits the caller's string in place; trimming assigns back the result of the copying version in
 * WBStringAdditions.
 */
#include "WBMutableStringAdditions.h"

#include "WBStringAdditions.h"

namespace WBMutableStringAdditions {

void prependString(QString& string, const QString& prefix)
{
    string.prepend(prefix);
}

QString& trim(QString& string)
{
    string = WBStringAdditions::stringByTrimming(string);
    return string;
}

unsigned replaceOccurrencesOfStringWithString(QString& string, const QString& target,
                                              const QString& replacement)
{
    if (target.isEmpty())
        return 0;
    unsigned count = 0;
    // The search resumes behind the inserted text, so a replacement that contains the target is
    // not matched again: "a" to "aa" turns "aa" into "aaaa" and counts 2.
    for (qsizetype at = string.indexOf(target); at >= 0;
         at = string.indexOf(target, at + replacement.size())) {
        string.replace(at, target.size(), replacement);
        ++count;
    }
    return count;
}

} // namespace WBMutableStringAdditions
