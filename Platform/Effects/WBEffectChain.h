#pragma once

#include "WBEffectPreset.h"
#include "WBEffectUnit.h"
#include "WBEffectUnitFactory.h"

#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

// An ordered list of effect units that the captured audio runs through.
class WBEffectChain
{
public:
    static constexpr std::size_t kMaxUnits = 6;

    // Adds a unit; refused (false) when the chain already holds kMaxUnits.
    bool append(std::unique_ptr<WBEffectUnit> unit);
    std::size_t size() const { return mUnits.size(); }
    bool isEmpty() const { return mUnits.empty(); }

    // Runs the samples through every unit in place.
    void process(float* samples, std::size_t frames);

    // Builds a chain from preset dictionaries in order: a preset of another type than
    // 'aufx' or one the factory cannot make is left out, and why the factory could not make
    // it goes to failures; presets beyond the sixth unit have no effect.
    static std::unique_ptr<WBEffectChain> build(const QVariantList& presets,
                                                WBEffectUnitFactory& factory,
                                                QStringList* failures = nullptr);

private:
    std::vector<std::unique_ptr<WBEffectUnit>> mUnits;
};
