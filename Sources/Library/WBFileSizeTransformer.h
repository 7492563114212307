#pragma once

#include "WBValueTransformer.h"

// A byte count in KB, MB or GB with one decimal.
class WBFileSizeTransformer : public WBValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override;
};
