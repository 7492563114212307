#pragma once

#include <cfloat>

// The capture engine's level reading in decibels; -FLT_MAX marks a value that cannot be read.
struct WBPowerLevel
{
    static constexpr float kUnreadable = -FLT_MAX;

    float average = kUnreadable;
    float peak = kUnreadable;
};
