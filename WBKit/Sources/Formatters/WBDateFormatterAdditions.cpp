/*
 * Hands out date formatters, either new or kept in a function's static variable. Callers of the
 * same function share one object, and each call puts its two styles back, which also drops a
 * pattern set by an earlier caller. A locale or time zone set on a kept formatter stays for later
 * callers.
 */
#include "WBDateFormatterAdditions.h"

namespace WBDateFormatterAdditions {

namespace {
WBDateFormatter& kept(WBDateFormatter& formatter, WBDateFormatter::Style dateStyle,
                      WBDateFormatter::Style timeStyle)
{
    // Each setter discards the ICU engine, so the first use after every call builds it anew.
    formatter.setDateStyle(dateStyle);
    formatter.setTimeStyle(timeStyle);
    return formatter;
}
} // namespace

std::unique_ptr<WBDateFormatter> formatter()
{
    return std::make_unique<WBDateFormatter>();
}

WBDateFormatter& shortTimeFormatter()
{
    static WBDateFormatter formatter;
    return kept(formatter, WBDateFormatter::NoStyle, WBDateFormatter::ShortStyle);
}

WBDateFormatter& mediumTimeFormatter()
{
    static WBDateFormatter formatter;
    return kept(formatter, WBDateFormatter::NoStyle, WBDateFormatter::MediumStyle);
}

WBDateFormatter& longTimeFormatter()
{
    static WBDateFormatter formatter;
    return kept(formatter, WBDateFormatter::NoStyle, WBDateFormatter::LongStyle);
}

WBDateFormatter& shortDateFormatter()
{
    static WBDateFormatter formatter;
    return kept(formatter, WBDateFormatter::ShortStyle, WBDateFormatter::NoStyle);
}

WBDateFormatter& mediumDateFormatter()
{
    static WBDateFormatter formatter;
    return kept(formatter, WBDateFormatter::MediumStyle, WBDateFormatter::NoStyle);
}

WBDateFormatter& longDateFormatter()
{
    static WBDateFormatter formatter;
    return kept(formatter, WBDateFormatter::LongStyle, WBDateFormatter::NoStyle);
}

} // namespace WBDateFormatterAdditions
