#pragma once

#include "WBValueTransformer.h"

// "", "1 Note" or "<n> Notes".
class WBNotesCount : public WBValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override;
};
