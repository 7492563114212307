#pragma once

#include <atomic>
#include <cstddef>

// Average and peak level in decibels of one channel, measured on the audio thread over
// windows of 50 ms and published through atomics.
class WBLevelMeter
{
public:
    explicit WBLevelMeter(int sampleRate);

    // Audio thread: takes the samples of the metered channel (every stride-th value).
    void add(const float* samples, std::size_t count, std::size_t stride);
    // Forgets every reading: both values become unreadable.
    void reset();

    // Any thread: the last window's levels; false while none was measured.
    bool read(float* averageDb, float* peakDb) const;

private:
    std::size_t mWindow;
    std::size_t mCount = 0;
    double mSumOfSquares = 0;
    float mPeak = 0;
    std::atomic<float> mAverageDb;
    std::atomic<float> mPeakDb;
    std::atomic<bool> mValid{false};
};
