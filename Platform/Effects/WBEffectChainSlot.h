#pragma once

#include "WBEffectChain.h"

#include <atomic>
#include <memory>

// Hands effect chains from the main thread to the audio thread without a lock. The audio
// thread takes a new chain at the start of a block; the chain it gave up is freed on the
// main thread afterwards, so no unit is freed while the audio thread may be running it.
class WBEffectChainSlot
{
public:
    WBEffectChainSlot() = default;
    ~WBEffectChainSlot();
    WBEffectChainSlot(const WBEffectChainSlot&) = delete;
    WBEffectChainSlot& operator=(const WBEffectChainSlot&) = delete;

    // Main thread: offers a chain (null means no units); frees what the audio thread gave up.
    void install(std::unique_ptr<WBEffectChain> chain);
    // Main thread: frees the chain the audio thread gave up, if any.
    void collect();
    // Main thread, while no audio thread runs: takes the offered chain at once.
    void settle();

    // Audio thread: runs the samples through the current chain.
    void process(float* samples, std::size_t frames);

private:
    WBEffectChain* takeOffered();

    std::atomic<WBEffectChain*> mOffered{nullptr};
    std::atomic<WBEffectChain*> mRetired{nullptr};
    std::atomic<bool> mHasRetired{false};
    WBEffectChain* mCurrent = nullptr; // owned by the audio thread while it runs
    WBEffectChain mEmpty;
};
