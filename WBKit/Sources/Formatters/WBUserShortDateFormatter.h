#pragma once

#include "WBPercentDateFormatter.h"

// Dates by the user's short date format. The format is read from the user's settings at each use.
class WBUserShortDateFormatter : public WBPercentDateFormatter
{
public:
    WBUserShortDateFormatter() : WBPercentDateFormatter(QString(), false) {}

    QString dateFormat() const override;
};
