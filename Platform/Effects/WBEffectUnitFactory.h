#pragma once

#include "WBEffectPreset.h"
#include "WBEffectUnit.h"

#include <memory>

// Makes effect units from presets; null when the preset names nothing that can be loaded.
class WBEffectUnitFactory
{
public:
    virtual ~WBEffectUnitFactory() = default;
    virtual std::unique_ptr<WBEffectUnit> create(const WBEffectPreset& preset) = 0;
};
