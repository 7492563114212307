#pragma once

#include "WBFormatter.h"

#include <QLocale>
#include <QTimeZone>

// A date field formatter on a percent-escape date format; subclasses give the format.
class WBPercentDateFormatter : public WBFormatter
{
public:
    explicit WBPercentDateFormatter(const QString& format = QString(),
                                    bool allowsNaturalLanguage = false);

    virtual QString dateFormat() const { return mFormat; }
    bool allowsNaturalLanguage() const { return mAllowsNaturalLanguage; }

    void setLocale(const QLocale& locale) { mLocale = locale; }
    void setTimeZone(const QTimeZone& zone) { mZone = zone; }

    // QDateTime and QDate values only.
    QString stringForObjectValue(const QVariant& value) const override;
    // Stores a QDateTime.
    bool getObjectValueForStringErrorDescription(QVariant* value, const QString& string,
                                                 QString* error) const override;

    // The user's format under a defaults key ("NSShortDateFormatString", "NSTimeFormatString",
    // "NSDateFormatString"); without one, the format of the user's locale settings.
    static QString userFormat(const QString& key);

private:
    QString mFormat;
    bool mAllowsNaturalLanguage;
    QLocale mLocale;
    QTimeZone mZone = QTimeZone::systemTimeZone();
};
