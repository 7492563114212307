/*
 * Keeps a block cache filled around a playhead that other threads move. Each round lists the
 * wanted blocks from the playhead's atomics, decodes the first one the cache lacks and looks
 * again. The mutex guards just the two flags that wake or stop the thread.
 */
#include "WBMovieDecoder.h"

#include <algorithm>
#include <chrono>

namespace {
// How often the thread looks at the play position when nothing wakes it: blocks last half a
// second, a sixth of that in a scan at triple speed.
constexpr auto kRound = std::chrono::milliseconds(10);
} // namespace

WBMovieDecoder::WBMovieDecoder(WBMovieSource& source, WBMovieBlockCache& cache,
                               WBMoviePlayhead& playhead)
    : mSource(source), mCache(cache), mPlayhead(playhead)
{
    while (fillNext()) {
    }
    mThread = std::thread([this] { run(); });
}

WBMovieDecoder::~WBMovieDecoder()
{
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mStopping = true;
    }
    mWakeUp.notify_one();
    mThread.join();
}

void WBMovieDecoder::wake()
{
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mWoken = true;
    }
    mWakeUp.notify_one();
}

void WBMovieDecoder::run()
{
    std::unique_lock<std::mutex> lock(mMutex);
    while (!mStopping) {
        // Decoding runs unlocked so that wake() does not hold up its caller for a whole block. A
        // wake arriving meanwhile is not lost: the loop looks again after a fill, and otherwise
        // the wait finds mWoken set.
        lock.unlock();
        const bool filled = fillNext();
        lock.lock();
        if (!filled)
            mWakeUp.wait_for(lock, kRound, [this] { return mStopping || mWoken; });
        mWoken = false;
    }
}

std::vector<qint64> WBMovieDecoder::wantedBlocks() const
{
    std::vector<qint64> wanted;
    const qint64 end = mPlayhead.end.load();
    if (end <= 0)
        return wanted;
    const qint64 length = mCache.blockLength();
    // The end is exclusive: with blocks of 1000 samples, an end of 3000 makes block 2 the last,
    // 3001 block 3.
    const qint64 last = (end - 1) / length;
    const int step = mPlayhead.rate.load() < 0 ? -1 : 1;
    auto around = [&](double position) {
        const qint64 first = std::clamp<qint64>(qint64(position) / length, 0, last);
        // From block 5 this lists 5, 6, 7 forwards or 5, 4, 3 backwards.
        for (qint64 block = first, n = 0; n <= kAhead && block >= 0 && block <= last;
             ++n, block += step) {
            if (std::find(wanted.begin(), wanted.end(), block) == wanted.end())
                wanted.push_back(block);
        }
    };
    const double seek = mPlayhead.seekTo.load();
    if (seek >= 0)
        around(seek);
    around(mPlayhead.position.load());
    return wanted;
}

bool WBMovieDecoder::fillNext()
{
    const std::vector<qint64> wanted = wantedBlocks();
    const auto missing = std::find_if(wanted.begin(), wanted.end(),
                                      [this](qint64 block) { return !mCache.contains(block); });
    if (missing == wanted.end())
        return false;
    const qint64 length = mCache.blockLength();
    const qint64 start = *missing * length;
    const qint64 count = std::min(length, mPlayhead.end.load() - start);
    const int slot = mCache.claim(wanted);
    const qint64 decoded = mSource.read(start, mCache.samples(slot), count);
    if (decoded < count) {
        // The sound ends before the container said: playing stops where it really ends.
        qint64 end = mPlayhead.end.load();
        // A failed exchange reloads end, so the loop can only lower it: 300 samples read from 2000
        // turn an end of 2900 into 2300. With nothing read, wantedBlocks() no longer lists this
        // block.
        while (start + decoded < end &&
               !mPlayhead.end.compare_exchange_weak(end, start + decoded)) {
        }
    }
    mCache.publish(slot, *missing, decoded);
    return true;
}
