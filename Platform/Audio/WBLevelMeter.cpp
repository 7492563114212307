/*
 * Folds samples into a sum of squares and a peak, and when a window is full publishes both in
 * decibels and starts over. The running sums are plain fields, so add() may run on one thread
 * only. Readers touch just the atomics.
 */
#include "WBLevelMeter.h"

#include <algorithm>
#include <cmath>

namespace {
// Silence reads as this level rather than minus infinity.
constexpr double kFloorPower = 1e-20;

float decibels(double power)
{
    return float(10.0 * std::log10(std::max(power, kFloorPower)));
}
} // namespace

// A rate of 48000 gives 2400 samples. Below 20 the division gives 0, and the bound of 1 still lets
// a window fill.
WBLevelMeter::WBLevelMeter(int sampleRate)
    : mWindow(std::size_t(std::max(1, sampleRate / 20))), mAverageDb(0), mPeakDb(0)
{
}

void WBLevelMeter::add(const float* samples, std::size_t count, std::size_t stride)
{
    for (std::size_t i = 0; i < count; ++i) {
        float value = samples[i * stride];
        if (!std::isfinite(value))
            value = 0;
        mSumOfSquares += double(value) * value;
        mPeak = std::max(mPeak, std::fabs(value));
        if (++mCount == mWindow) {
            mAverageDb.store(decibels(mSumOfSquares / double(mCount)), std::memory_order_relaxed);
            mPeakDb.store(decibels(double(mPeak) * mPeak), std::memory_order_relaxed);
            // Stored last, so a reader that sees true also finds levels.
            mValid.store(true, std::memory_order_release);
            mCount = 0;
            mSumOfSquares = 0;
            mPeak = 0;
        }
    }
}

void WBLevelMeter::reset()
{
    mValid.store(false, std::memory_order_release);
}

bool WBLevelMeter::read(float* averageDb, float* peakDb) const
{
    if (!mValid.load(std::memory_order_acquire))
        return false;
    *averageDb = mAverageDb.load(std::memory_order_relaxed);
    *peakDb = mPeakDb.load(std::memory_order_relaxed);
    return true;
}
