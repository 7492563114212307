#pragma once

#include "WBPercentDateFormatter.h"

// Dates and times by the user's short date and time formats. The format is read from the user's
// settings at each use.
class WBUserShortDateTimeFormatter : public WBPercentDateFormatter
{
public:
    WBUserShortDateTimeFormatter() : WBPercentDateFormatter(QString(), true) {}

    QString dateFormat() const override;
};
