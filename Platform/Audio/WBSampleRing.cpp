/*
 * Passes float samples from one producer thread to one consumer thread through a circular buffer.
 * Only write() advances mHead and only read() advances mTail. Each stores its index with release
 * order after copying, and the other side loads it with acquire order, so an index never covers
 * samples that are not yet copied.
 */
#include "WBSampleRing.h"

#include <algorithm>
#include <cstring>

// The extra slot stays empty, so that equal indices mean an empty ring and not a full one.
WBSampleRing::WBSampleRing(std::size_t capacity)
    : mBuffer(new float[capacity + 1]), mSize(capacity + 1)
{
}

std::size_t WBSampleRing::write(const float* samples, std::size_t count)
{
    const std::size_t size = mSize;
    const std::size_t head = mHead.load(std::memory_order_relaxed);
    const std::size_t tail = mTail.load(std::memory_order_acquire);
    // With size 5, head 3 and tail 1, two slots are free.
    const std::size_t space = (tail + size - head - 1) % size;
    count = std::min(count, space);
    const std::size_t first = std::min(count, size - head);
    std::memcpy(&mBuffer[head], samples, first * sizeof(float));
    std::memcpy(&mBuffer[0], samples + first, (count - first) * sizeof(float));
    mHead.store((head + count) % size, std::memory_order_release);
    return count;
}

std::size_t WBSampleRing::read(float* samples, std::size_t count)
{
    const std::size_t size = mSize;
    const std::size_t tail = mTail.load(std::memory_order_relaxed);
    const std::size_t head = mHead.load(std::memory_order_acquire);
    count = std::min(count, (head + size - tail) % size);
    const std::size_t first = std::min(count, size - tail);
    std::memcpy(samples, &mBuffer[tail], first * sizeof(float));
    std::memcpy(samples + first, &mBuffer[0], (count - first) * sizeof(float));
    mTail.store((tail + count) % size, std::memory_order_release);
    return count;
}

std::size_t WBSampleRing::available() const
{
    const std::size_t size = mSize;
    return (mHead.load(std::memory_order_acquire) + size - mTail.load(std::memory_order_acquire)) %
           size;
}
