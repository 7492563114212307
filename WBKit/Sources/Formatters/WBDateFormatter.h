#pragma once

#include "WBFormatter.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <memory>
#include <optional>

// A date formatter with date and time styles or a Unicode date pattern, on ICU: the
// formatter of the reminder texts and date fields.
class WBDateFormatter : public WBFormatter
{
public:
    enum Style
    {
        NoStyle = 0,
        ShortStyle = 1,
        MediumStyle = 2,
        LongStyle = 3,
        FullStyle = 4
    };

    WBDateFormatter();
    ~WBDateFormatter() override;
    WBDateFormatter(const WBDateFormatter&) = delete;
    WBDateFormatter& operator=(const WBDateFormatter&) = delete;

    Style dateStyle() const { return mDateStyle; }
    Style timeStyle() const { return mTimeStyle; }
    // Setting a style makes the format follow the styles again.
    void setDateStyle(Style style);
    void setTimeStyle(Style style);

    // The Unicode pattern in use; empty when both styles are none and no pattern was set.
    QString dateFormat() const;
    void setDateFormat(const QString& pattern);

    // An ICU locale name ("en_US"); empty for the user's locale.
    QString localeName() const { return mLocaleName; }
    void setLocaleName(const QString& name);
    QTimeZone timeZone() const { return mZone; }
    void setTimeZone(const QTimeZone& zone);

    QString stringFromDate(const QDateTime& date) const;
    // The date the whole text gives, in the formatter's time zone.
    std::optional<QDateTime> dateFromString(const QString& string) const;

    // Abbreviated weekday names of the locale, Sunday first.
    QStringList shortWeekdaySymbols() const;

    // QDateTime and QDate values only.
    QString stringForObjectValue(const QVariant& value) const override;
    // Stores a QDateTime.
    bool getObjectValueForStringErrorDescription(QVariant* value, const QString& string,
                                                 QString* error) const override;

private:
    struct Engine;
    Engine& engine() const;
    void invalidate();

    Style mDateStyle = NoStyle;
    Style mTimeStyle = NoStyle;
    std::optional<QString> mPattern;
    QString mLocaleName;
    QTimeZone mZone = QTimeZone::systemTimeZone();
    mutable std::unique_ptr<Engine> mEngine;
};
