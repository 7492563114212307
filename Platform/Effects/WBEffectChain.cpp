/*
 * Builds an ordered chain of effect units from presets and runs samples through them, each unit
 * working on what the one before left in the same buffer.
 */
#include "WBEffectChain.h"

bool WBEffectChain::append(std::unique_ptr<WBEffectUnit> unit)
{
    if (!unit || mUnits.size() >= kMaxUnits)
        return false;
    mUnits.push_back(std::move(unit));
    return true;
}

void WBEffectChain::process(float* samples, std::size_t frames)
{
    for (auto& unit : mUnits)
        unit->process(samples, samples, frames);
}

std::unique_ptr<WBEffectChain> WBEffectChain::build(const QVariantList& presets,
                                                    WBEffectUnitFactory& factory,
                                                    QStringList* failures)
{
    auto chain = std::make_unique<WBEffectChain>();
    for (const QVariant& entry : presets) {
        if (chain->size() >= kMaxUnits)
            break;
        const WBEffectPreset preset = WBEffectPreset::fromVariant(entry.toMap());
        if (preset.type != WBEffectPreset::kEffectType)
            continue;
        QString failure;
        std::unique_ptr<WBEffectUnit> unit = factory.create(preset, &failure);
        if (!unit && failures)
            failures->append(failure);
        // A null unit is passed on too, since append refuses it: a failed preset takes no place,
        // so with the second of seven failing, the other six still fill the chain.
        chain->append(std::move(unit));
    }
    return chain;
}
