#pragma once

#include "WBValueTransformer.h"

// Seconds as "m:ss" or "h:mm:ss"; no value gives no value.
class WBDurationTransformer : public WBValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override;
};
