#pragma once

#include "WBEffectPreset.h"
#include "WBEffectUnit.h"
#include "WBEffectUnitFactory.h"

#include <lilv/lilv.h>

#include <memory>
#include <vector>

// An effect unit that runs an LV2 plugin: the mono input feeds every audio input, the audio
// outputs are mixed to mono.
class WBLv2EffectUnit : public WBEffectUnit
{
public:
    static constexpr std::size_t kBlockFrames = 256;

    // Null, with why in failure, when lilv cannot be loaded, the plugin is not installed,
    // cannot be instantiated or has a port kind this host does not feed. Unknown control
    // symbols are ignored.
    static std::unique_ptr<WBLv2EffectUnit> create(const WBEffectPreset& preset, double sampleRate,
                                                   QString* failure);
    ~WBLv2EffectUnit() override;

    void process(const float* in, float* out, std::size_t frames) override;

private:
    WBLv2EffectUnit() = default;

    LilvInstance* mInstance = nullptr;
    std::vector<float> mControls;
    std::vector<float> mInput;
    std::vector<std::vector<float>> mOutputs;
};

// Makes LV2 units at the recording rate.
class WBLv2EffectUnitFactory : public WBEffectUnitFactory
{
public:
    explicit WBLv2EffectUnitFactory(double sampleRate) : mSampleRate(sampleRate) {}
    std::unique_ptr<WBEffectUnit> create(const WBEffectPreset& preset, QString* failure) override;

private:
    double mSampleRate;
};
