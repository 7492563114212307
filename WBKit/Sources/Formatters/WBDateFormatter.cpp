/*
 * Formats and parses dates through ICU, from either a pattern or a pair of styles, in a chosen
 * locale and time zone. The setters just record a setting and drop the engine; the next call that
 * needs ICU objects builds them again in engine(). Output goes through the engine's format, typed
 * text through its parser, a copy whose pattern has plain spaces. The engine is built inside const
 * methods without a lock, so one formatter must not be used from several threads at once.
 */
#include "WBDateFormatter.h"

#include "WBLocalizedString.h"

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>

namespace {

icu::UnicodeString toUnicode(const QString& string)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(string.utf16()),
                              int32_t(string.size()));
}

QString fromUnicode(const icu::UnicodeString& string)
{
    return QString(reinterpret_cast<const QChar*>(string.getBuffer()), string.length());
}

// Turns U+202F and U+00A0 into ordinary spaces. It is applied to the parser's pattern and to the
// typed text alike, so the two agree whichever space was used.
icu::UnicodeString withPlainSpaces(icu::UnicodeString text)
{
    return text.findAndReplace(icu::UnicodeString(UChar(0x202F)), icu::UnicodeString(u' '))
        .findAndReplace(icu::UnicodeString(UChar(0x00A0)), icu::UnicodeString(u' '));
}

icu::DateFormat::EStyle icuStyle(WBDateFormatter::Style style)
{
    switch (style) {
    case WBDateFormatter::ShortStyle:
        return icu::DateFormat::kShort;
    case WBDateFormatter::MediumStyle:
        return icu::DateFormat::kMedium;
    case WBDateFormatter::LongStyle:
        return icu::DateFormat::kLong;
    case WBDateFormatter::FullStyle:
        return icu::DateFormat::kFull;
    case WBDateFormatter::NoStyle:
        break;
    }
    return icu::DateFormat::kNone;
}

} // namespace

struct WBDateFormatter::Engine
{
    icu::Locale locale;
    std::unique_ptr<icu::DateFormat> format; // null when there is nothing to format
    std::unique_ptr<icu::DateFormat> parser; // the same with plain spaces in its pattern
};

WBDateFormatter::WBDateFormatter() = default;
// Defaulted here and not in the header, because destroying the unique_ptr needs the complete
// Engine type.
WBDateFormatter::~WBDateFormatter() = default;

void WBDateFormatter::setDateStyle(Style style)
{
    mDateStyle = style;
    // engine() prefers a pattern to the styles, so a pattern left in place would hide the new
    // style.
    mPattern.reset();
    invalidate();
}

void WBDateFormatter::setTimeStyle(Style style)
{
    mTimeStyle = style;
    mPattern.reset();
    invalidate();
}

void WBDateFormatter::setDateFormat(const QString& pattern)
{
    mPattern = pattern;
    invalidate();
}

void WBDateFormatter::setLocaleName(const QString& name)
{
    mLocaleName = name;
    invalidate();
}

void WBDateFormatter::setTimeZone(const QTimeZone& zone)
{
    mZone = zone;
    invalidate();
}

void WBDateFormatter::invalidate()
{
    // References obtained from engine() dangle after this.
    mEngine.reset();
}

WBDateFormatter::Engine& WBDateFormatter::engine() const
{
    if (mEngine)
        return *mEngine;
    mEngine = std::make_unique<Engine>();
    Engine& engine = *mEngine;
    engine.locale = mLocaleName.isEmpty() ? icu::Locale::getDefault()
                                          : icu::Locale(mLocaleName.toUtf8().constData());
    // Only the pattern branch reports through status; the style branch signals failure with a null
    // format.
    UErrorCode status = U_ZERO_ERROR;
    if (mPattern)
        engine.format =
            std::make_unique<icu::SimpleDateFormat>(toUnicode(*mPattern), engine.locale, status);
    else if (mDateStyle != NoStyle || mTimeStyle != NoStyle)
        engine.format.reset(icu::DateFormat::createDateTimeInstance(
            icuStyle(mDateStyle), icuStyle(mTimeStyle), engine.locale));
    // A refused pattern leaves both format and parser null: dates then give a null string and no
    // text can be read.
    if (U_FAILURE(status))
        engine.format.reset();
    if (engine.format) {
        // The format takes ownership of the new zone.
        engine.format->adoptTimeZone(
            icu::TimeZone::createTimeZone(toUnicode(QString::fromUtf8(mZone.id()))));
        // Strict parsing refuses 30 February instead of rolling it into March. This and the zone
        // are set before the clone, so that the parser carries both.
        engine.format->setLenient(false);
        // Typed text has plain spaces where the locale's patterns have narrow or no-break ones.
        engine.parser.reset(engine.format->clone());
        if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(engine.parser.get())) {
            icu::UnicodeString pattern;
            simple->toPattern(pattern);
            simple->applyPattern(withPlainSpaces(pattern));
        }
    }
    return engine;
}

QString WBDateFormatter::dateFormat() const
{
    if (mPattern)
        return *mPattern;
    // The cast gives null for a null format too, and the answer is then empty.
    const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(engine().format.get());
    icu::UnicodeString pattern;
    if (simple != nullptr)
        simple->toPattern(pattern);
    return fromUnicode(pattern);
}

QString WBDateFormatter::stringFromDate(const QDateTime& date) const
{
    const icu::DateFormat* format = engine().format.get();
    if (format == nullptr || !date.isValid())
        return QString();
    icu::UnicodeString text;
    format->format(UDate(date.toMSecsSinceEpoch()), text);
    return fromUnicode(text);
}

std::optional<QDateTime> WBDateFormatter::dateFromString(const QString& string) const
{
    const icu::DateFormat* format = engine().parser.get();
    if (format == nullptr)
        return std::nullopt;
    const icu::UnicodeString text = withPlainSpaces(toUnicode(string.trimmed()));
    icu::ParsePosition position(0);
    const UDate date = format->parse(text, position);
    // ICU stops where the pattern is satisfied, so the end position must be the end of the text: a
    // valid date followed by "abc" is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != text.length() ||
        !std::isfinite(date))
        return std::nullopt;
    // UDate is a double counting milliseconds since 1970 in UTC; the zone changes how the instant
    // is shown, not the instant.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(date)), mZone);
}

QStringList WBDateFormatter::shortWeekdaySymbols() const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(engine().locale, status);
    QStringList names;
    if (U_FAILURE(status))
        return names;
    int32_t count = 0;
    const icu::UnicodeString* weekdays = symbols.getShortWeekdays(count);
    // ICU numbers weekdays from 1 for Sunday and leaves entry 0 unused, so the loop takes entries
    // 1 to 7.
    for (int32_t day = UCAL_SUNDAY; day <= UCAL_SATURDAY && day < count; ++day)
        names += fromUnicode(weekdays[day]);
    return names;
}

QString WBDateFormatter::stringForObjectValue(const QVariant& value) const
{
    if (value.typeId() == QMetaType::QDateTime)
        return stringFromDate(value.toDateTime());
    // The day starts in the formatter's own zone; midnight of another zone could print as the day
    // before or after.
    if (value.typeId() == QMetaType::QDate)
        return stringFromDate(value.toDate().startOfDay(mZone));
    return QString();
}

bool WBDateFormatter::getObjectValueForStringErrorDescription(QVariant* value,
                                                              const QString& string,
                                                              QString* error) const
{
    const std::optional<QDateTime> date = dateFromString(string);
    // On failure *value is not touched.
    if (!date) {
        if (error != nullptr)
            *error = WBLocalizedString("Couldn't convert to date");
        return false;
    }
    if (value != nullptr)
        *value = *date;
    return true;
}
