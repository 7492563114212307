#pragma once

#include "WBValueTransformer.h"

// "", "1 Reminder" or "<n> Reminders".
class WBRemindersCount : public WBValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override;
};
