#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

// A single-producer, single-consumer ring of float samples without locks.
class WBSampleRing
{
public:
    explicit WBSampleRing(std::size_t capacity);

    // Producer: writes as many samples as fit; returns how many were written.
    std::size_t write(const float* samples, std::size_t count);
    // Consumer: reads up to count samples; returns how many were read.
    std::size_t read(float* samples, std::size_t count);
    std::size_t available() const;
    std::size_t capacity() const { return mSize - 1; }

private:
    // Not cleared: only written samples are read, and untouched pages cost nothing.
    std::unique_ptr<float[]> mBuffer;
    std::size_t mSize;
    std::atomic<std::size_t> mHead{0}; // next write position
    std::atomic<std::size_t> mTail{0}; // next read position
};
