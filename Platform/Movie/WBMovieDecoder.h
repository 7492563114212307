#pragma once

#include "WBMovieBlockCache.h"
#include "WBMoviePlayhead.h"
#include "WBMovieSource.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// Decodes a playing movie's sound on a thread of its own, block by block, a little ahead of
// the play position in the direction it plays (backwards for negative rates), and first at a
// position sought. It has the source to itself while it exists.
class WBMovieDecoder
{
public:
    // Blocks decoded ahead of the one playing.
    static constexpr int kAhead = 2;

    // Decodes the blocks at the play position and ahead of it at once, so that playing starts
    // with sound, then starts the thread.
    WBMovieDecoder(WBMovieSource& source, WBMovieBlockCache& cache, WBMoviePlayhead& playhead);
    // Stops the thread.
    ~WBMovieDecoder();
    WBMovieDecoder(const WBMovieDecoder&) = delete;
    WBMovieDecoder& operator=(const WBMovieDecoder&) = delete;

    // Main thread: the play position was set; the thread looks at once instead of at its next
    // round.
    void wake();

private:
    void run();
    // The blocks wanted, most urgent first.
    std::vector<qint64> wantedBlocks() const;
    // Decodes the first wanted block that is missing; false when none is.
    bool fillNext();

    WBMovieSource& mSource;
    WBMovieBlockCache& mCache;
    WBMoviePlayhead& mPlayhead;
    std::mutex mMutex;
    std::condition_variable mWakeUp;
    bool mWoken = false;
    bool mStopping = false;
    std::thread mThread;
};
