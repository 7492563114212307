#pragma once

#include <QtGlobal>

#include <array>
#include <atomic>
#include <vector>

// A few blocks of a movie's decoded samples, filled by the decoding thread and read by the
// audio thread without a lock: a slot is filled again only while the audio thread holds none
// of it. Block b holds the samples from b × blockLength on.
class WBMovieBlockCache
{
public:
    static constexpr int kSlots = 8;

    explicit WBMovieBlockCache(qint64 blockLength);
    WBMovieBlockCache(const WBMovieBlockCache&) = delete;
    WBMovieBlockCache& operator=(const WBMovieBlockCache&) = delete;

    qint64 blockLength() const { return mBlockLength; }

    // Audio thread: the samples of the block, held until release(), with how many it has;
    // null when the block is not decoded.
    const float* hold(qint64 block, qint64* count);
    // Audio thread: ends every hold, at the end of each callback.
    void release();

    // Decoding thread (or the one thread that fills it while no audio thread reads).
    bool contains(qint64 block) const;
    // A slot to fill, taken from a block not among those to keep; it stays empty until
    // published. Waits while the audio thread holds it, at most one callback.
    int claim(const std::vector<qint64>& keep);
    float* samples(int slot) { return mSlots[std::size_t(slot)].samples.data(); }
    void publish(int slot, qint64 block, qint64 count);

private:
    struct Slot
    {
        std::atomic<qint64> block{-1};
        std::atomic<qint64> count{0};
        std::atomic<bool> held{false};
        std::vector<float> samples;
    };

    qint64 mBlockLength;
    std::array<Slot, kSlots> mSlots;
    unsigned mHeld = 0; // the audio thread's own record of the slots it holds
};
