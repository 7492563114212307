#pragma once

#include "WBValueTransformer.h"

// A path's last component.
class WBLastPathComponent : public WBValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override;
};
