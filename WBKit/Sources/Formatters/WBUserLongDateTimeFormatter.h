#pragma once

#include "WBPercentDateFormatter.h"

// Dates and times by the user's long date and time formats. The format is read from the user's
// settings at each use.
class WBUserLongDateTimeFormatter : public WBPercentDateFormatter
{
public:
    WBUserLongDateTimeFormatter() : WBPercentDateFormatter(QString(), false) {}

    QString dateFormat() const override;
};
