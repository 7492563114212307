#include "WBMovieBlockCache.h"

#include <algorithm>
#include <chrono>
#include <thread>

WBMovieBlockCache::WBMovieBlockCache(qint64 blockLength) : mBlockLength(blockLength)
{
    for (Slot& slot : mSlots)
        slot.samples.resize(std::size_t(blockLength));
}

// The audio thread marks a slot held and then checks its block; the decoding thread empties
// a slot and then checks that it is not held. Both in sequentially consistent order, so that
// one of them always sees the other.
const float* WBMovieBlockCache::hold(qint64 block, qint64* count)
{
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = mSlots[std::size_t(i)];
        if (slot.block.load(std::memory_order_acquire) != block)
            continue;
        const unsigned bit = 1u << i;
        slot.held.store(true);
        if (slot.block.load() != block) {
            // Being emptied: what this callback read from it before stays held.
            if (!(mHeld & bit))
                slot.held.store(false);
            return nullptr;
        }
        mHeld |= bit;
        *count = slot.count.load(std::memory_order_relaxed);
        return slot.samples.data();
    }
    return nullptr;
}

void WBMovieBlockCache::release()
{
    for (int i = 0; mHeld != 0; ++i) {
        if (mHeld & (1u << i)) {
            mSlots[std::size_t(i)].held.store(false);
            mHeld &= ~(1u << i);
        }
    }
}

bool WBMovieBlockCache::contains(qint64 block) const
{
    return std::any_of(mSlots.begin(), mSlots.end(), [block](const Slot& slot) {
        return slot.block.load(std::memory_order_relaxed) == block;
    });
}

int WBMovieBlockCache::claim(const std::vector<qint64>& keep)
{
    auto kept = [&](qint64 block) {
        return std::find(keep.begin(), keep.end(), block) != keep.end();
    };
    int chosen = -1;
    for (int i = 0; i < kSlots && chosen < 0; ++i)
        if (mSlots[std::size_t(i)].block.load(std::memory_order_relaxed) < 0)
            chosen = i;
    for (int i = 0; i < kSlots && chosen < 0; ++i)
        if (!kept(mSlots[std::size_t(i)].block.load(std::memory_order_relaxed)))
            chosen = i;
    // There are more slots than blocks kept, so one is always found.
    Slot& slot = mSlots[std::size_t(std::max(chosen, 0))];
    slot.block.store(-1);
    while (slot.held.load())
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    return std::max(chosen, 0);
}

void WBMovieBlockCache::publish(int slot, qint64 block, qint64 count)
{
    Slot& target = mSlots[std::size_t(slot)];
    target.count.store(std::clamp<qint64>(count, 0, mBlockLength), std::memory_order_relaxed);
    target.block.store(block, std::memory_order_release);
}
