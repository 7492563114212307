/*
 * Takes the address from between the angle brackets, if there are any, refuses it unless it is
 * plain ASCII, then matches it against a POSIX regular expression. The expression is compiled
 * once, by the first check that gets that far.
 */
#include "WBEmailAddress.h"

#include <regex.h>

namespace {

class AddressPattern
{
public:
    AddressPattern()
    {
        mCompiled =
            regcomp(&mRegex,
                    "^([[:alnum:]][-a-zA-Z0-9_%\\.]*)?[[:alnum:]]@[[:alnum:]][-a-zA-Z0-9%\\.]*"
                    "\\.[[:alpha:]]{2,}$",
                    REG_EXTENDED | REG_NOSUB) == 0;
    }
    ~AddressPattern()
    {
        if (mCompiled)
            regfree(&mRegex);
    }
    AddressPattern(const AddressPattern&) = delete;
    AddressPattern& operator=(const AddressPattern&) = delete;

    bool matches(const QByteArray& text) const
    {
        return mCompiled && regexec(&mRegex, text.constData(), 0, nullptr, 0) == 0;
    }

private:
    regex_t mRegex;
    bool mCompiled = false;
};

} // namespace

namespace WBEmailAddress {

bool isValid(const QString& text)
{
    QString address = text;
    const qsizetype open = text.indexOf(QLatin1Char('<'));
    const qsizetype close = text.indexOf(QLatin1Char('>'));
    if (open >= 0) {
        if (close < 0 || close < open)
            return false;
        // With the brackets at 4 and 20, the 15 characters from 5 to 19 are kept.
        address = text.mid(open + 1, close - open - 1).trimmed();
    } else if (close >= 0) {
        return false;
    }
    // A NUL would end the C string early and hide what follows it from the expression.
    for (const QChar character : address)
        if (character.unicode() < 1 || character.unicode() > 127)
            return false;
    static const AddressPattern pattern;
    return pattern.matches(address.toUtf8());
}

} // namespace WBEmailAddress
