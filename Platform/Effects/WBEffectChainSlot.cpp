#include "WBEffectChainSlot.h"

WBEffectChainSlot::~WBEffectChainSlot()
{
    collect();
    delete mOffered.exchange(nullptr);
    if (mCurrent != &mEmpty)
        delete mCurrent;
}

void WBEffectChainSlot::install(std::unique_ptr<WBEffectChain> chain)
{
    collect();
    WBEffectChain* offered = chain ? chain.release() : &mEmpty;
    WBEffectChain* unused = mOffered.exchange(offered, std::memory_order_acq_rel);
    // A chain still on offer was never taken by the audio thread.
    if (unused && unused != &mEmpty)
        delete unused;
}

void WBEffectChainSlot::collect()
{
    if (!mHasRetired.load(std::memory_order_acquire))
        return;
    WBEffectChain* retired = mRetired.exchange(nullptr, std::memory_order_acq_rel);
    if (retired && retired != &mEmpty)
        delete retired;
    mHasRetired.store(false, std::memory_order_release);
}

void WBEffectChainSlot::settle()
{
    collect();
    if (WBEffectChain* offered = mOffered.exchange(nullptr, std::memory_order_acq_rel)) {
        if (mCurrent && mCurrent != &mEmpty)
            delete mCurrent;
        mCurrent = offered;
    }
}

WBEffectChain* WBEffectChainSlot::takeOffered()
{
    // Only one chain waits to be freed at a time: keep the current one until the main
    // thread has freed the last one given up.
    if (mHasRetired.load(std::memory_order_acquire))
        return nullptr;
    return mOffered.exchange(nullptr, std::memory_order_acq_rel);
}

void WBEffectChainSlot::process(float* samples, std::size_t frames)
{
    if (WBEffectChain* offered = takeOffered()) {
        mRetired.store(mCurrent, std::memory_order_release);
        mHasRetired.store(true, std::memory_order_release);
        mCurrent = offered;
    }
    if (mCurrent)
        mCurrent->process(samples, frames);
}
