#pragma once

#include "WBEffectPreset.h"
#include "WBEffectUnit.h"

#include <QString>

#include <memory>

// Makes effect units from presets.
class WBEffectUnitFactory
{
public:
    virtual ~WBEffectUnitFactory() = default;
    // Null, with why in failure (a sentence for the user), when the preset names nothing that
    // can be loaded.
    virtual std::unique_ptr<WBEffectUnit> create(const WBEffectPreset& preset,
                                                 QString* failure) = 0;
};
