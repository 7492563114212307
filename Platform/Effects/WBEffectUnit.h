#pragma once

#include <cstddef>

// One voice-effect unit: turns mono samples into mono samples, on the audio thread.
class WBEffectUnit
{
public:
    virtual ~WBEffectUnit() = default;
    // Processes frames samples; in and out may be the same buffer. Never allocates.
    virtual void process(const float* in, float* out, std::size_t frames) = 0;
};
