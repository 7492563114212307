/*
 * Plays a sound file by passing samples from a decoder through a block cache to the sound server's
 * callback. The main thread opens the movie, sets rate and position and polls for failure or the
 * end; render() runs on the audio side, interpolates samples at the current rate and keeps a
 * history of its output for frequencyLevels(). The two sides share only atomics and the cache. The
 * decoder is created before the stream and destroyed after it, since a running callback depends on
 * what the decoder fills in.
 */
#include "WBMovie.h"

#include "WBLocalizedString.h"
#include "WBMovieBlockCache.h"
#include "WBMovieDecoder.h"
#include "WBMovieSource.h"

#include <algorithm>
#include <cmath>

namespace {
// The longest the end of a movie is waited for to be heard before playing stops.
constexpr double kLongestTail = 0.5;
} // namespace

std::unique_ptr<WBMovie> WBMovie::open(const QString& path, QString* error, WBAudioBackend* backend)
{
    QString reason;
    std::unique_ptr<WBMovieSource> source = WBMovieSource::open(path, &reason);
    if (!source) {
        if (error)
            *error = reason;
        return nullptr;
    }
    std::unique_ptr<WBMovie> movie(new WBMovie);
    movie->mPath = path;
    movie->mBackend = backend;
    movie->mTimeScale = source->sampleRate();
    movie->mDuration = source->duration();
    movie->mPlayhead.end.store(movie->mDuration);
    movie->mSource = std::move(source);
    movie->mPollTimer.setInterval(20);
    QObject::connect(&movie->mPollTimer, &QTimer::timeout, movie.get(), &WBMovie::poll);
    return movie;
}

WBMovie::WBMovie(QObject* parent) : QObject(parent) {}

WBMovie::~WBMovie()
{
    // No callback runs once the stream is gone; then the decoder may stop.
    mStream.reset();
    mDecoder.reset();
}

double WBMovie::heardPosition() const
{
    double position = mPlayhead.position.load();
    // At rate 2, a time scale of 48000 and 0.1 s of latency, the heard position is 9600 units
    // behind the one handed over.
    if (mStream) {
        // What is heard lags behind what was handed to the server, until the end was heard.
        const double afterEnd = double(mFramesAfterEnd.load()) / double(mTimeScale);
        const double lag = std::max(0.0, mStream->latency() - afterEnd);
        position -= double(mPlayhead.rate.load()) * lag * double(mTimeScale);
    }
    return std::clamp(position, 0.0, double(mPlayhead.end.load()));
}

qint64 WBMovie::currentTime() const
{
    // A seek not yet taken up by the callback already counts as the current time; -1 means that
    // none is waiting.
    const double seek = mPlayhead.seekTo.load();
    return std::llround(seek >= 0 ? seek : heardPosition());
}

void WBMovie::setCurrentTime(qint64 value)
{
    const double position = std::clamp(double(value), 0.0, double(mPlayhead.end.load()));
    // While a stream runs, render() writes the position at the end of each callback and would
    // overwrite a value stored here, so the new position goes through seekTo.
    if (mStream) {
        mPlayhead.seekTo.store(position);
        mDecoder->wake();
    } else {
        mPlayhead.position.store(position);
    }
}

bool WBMovie::isDone() const
{
    const qint64 now = currentTime();
    return mBackwards ? now <= 0 : now >= mPlayhead.end.load();
}

void WBMovie::setRate(float rate)
{
    if (!std::isfinite(rate))
        rate = 0;
    const float old = mPlayhead.rate.load();
    // The direction outlives a stop, because isDone() still needs it once the rate is 0.
    if (rate != 0)
        mBackwards = rate < 0;
    if (rate != 0 && !mStream) {
        // Stored before starting, since startPlaying() reads the rate to tell which end it plays
        // towards.
        mPlayhead.rate.store(rate);
        QString reason;
        if (!startPlaying(&reason)) {
            mPlayhead.rate.store(0);
            rate = 0;
            if (!reason.isEmpty())
                reportFailure(reason);
        }
    } else if (rate == 0 && mStream) {
        // Keeps the position of what was heard, not of what was handed over.
        stopPlaying(heardPosition());
    } else {
        mPlayhead.rate.store(rate);
        if (mDecoder)
            mDecoder->wake();
    }
    if (old != rate)
        emit rateChanged(rate);
}

bool WBMovie::startPlaying(QString* reason)
{
    if (!mSource)
        return false;
    if (!mBackend) {
        *reason = WBLocalizedString("There is no sound server to play through.");
        return false;
    }
    // Already at the end it plays towards: it ends at once.
    const float rate = mPlayhead.rate.load();
    const double position = mPlayhead.position.load();
    mEnded.store((rate > 0 && position >= double(mPlayhead.end.load())) ||
                 (rate < 0 && position <= 0));
    mFramesAfterEnd.store(0);
    // Blocks last half a second but have at least 4096 samples: 24000 at 48000 Hz, 4096 at 8000
    // Hz. The cache is kept when playing stops, so a later start can find blocks already decoded.
    if (!mCache)
        mCache = std::make_unique<WBMovieBlockCache>(std::max<qint64>(4096, mTimeScale / 2));
    mDecoder = std::make_unique<WBMovieDecoder>(*mSource, *mCache, mPlayhead);
    int error = 0;
    mStream = mBackend->openPlayback(
        QString(), int(mTimeScale),
        [this](float* frames, std::size_t count) { render(frames, count); }, &error);
    if (!mStream) {
        mDecoder.reset();
        *reason = mBackend->errorString(error);
        return false;
    }
    mPollTimer.start();
    return true;
}

void WBMovie::stopPlaying(double position)
{
    mPollTimer.stop();
    mStream.reset();
    mDecoder.reset();
    // A seek that no callback has taken up wins over the position passed in. It can be read
    // reliably here because the stream is already gone.
    const double seek = mPlayhead.seekTo.exchange(-1.0);
    mPlayhead.position.store(seek >= 0 ? seek : position);
    mPlayhead.rate.store(0);
    // Clears the history so that the metered levels fall to 0 once nothing plays.
    for (auto& value : mHistory)
        value.store(0, std::memory_order_relaxed);
}

void WBMovie::reportFailure(const QString& reason)
{
    // One notice for a play and the rate set right after it.
    if (mFailurePending)
        return;
    mFailurePending = true;
    // Deferred to the event loop, so the signal never arrives inside the caller's setRate(). With
    // this as its context, the call is dropped if the movie is destroyed first.
    QTimer::singleShot(0, this, [this, reason] {
        mFailurePending = false;
        emit playbackFailed(reason);
    });
}

void WBMovie::poll()
{
    if (const int failure = mStream->failure()) {
        // The stream is dead (the server went away, or its sink): playing stops where it was
        // heard, and the next play opens a new stream.
        const QString reason = mBackend->errorString(failure);
        stopPlaying(heardPosition());
        emit rateChanged(0);
        reportFailure(reason);
        return;
    }
    if (!mEnded.load() || mPlayhead.seekTo.load() >= 0)
        return;
    const double afterEnd = double(mFramesAfterEnd.load()) / double(mTimeScale);
    // The wait for the tail is capped, so a stream reporting 2 s of latency still stops after 0.5
    // s of silence.
    if (afterEnd < std::min(mStream->latency(), kLongestTail))
        return;
    // Exactly the end, or the start after playing backwards.
    stopPlaying(mPlayhead.position.load());
    emit rateChanged(0);
    emit didEnd();
}

void WBMovie::render(float* frames, std::size_t count)
{
    const float rate = mPlayhead.rate.load();
    const float volume = mVolume.load();
    const qint64 end = std::max<qint64>(mPlayhead.end.load(), 0);
    double position = mPlayhead.position.load();
    bool ended = mEnded.load();
    const double seek = mPlayhead.seekTo.exchange(-1.0);
    if (seek >= 0) {
        position = seek;
        ended = false;
        mFramesAfterEnd.store(0);
    }
    position = std::clamp(position, 0.0, double(end));
    if ((rate > 0 && position >= double(end)) || (rate < 0 && position <= 0))
        ended = true;

    // The two blocks read last, held until the end of the callback.
    struct Held
    {
        qint64 block = -1;
        const float* samples = nullptr;
        qint64 count = 0;
    };
    // Interpolation reads two neighbouring samples, which can lie on either side of a block
    // border; two entries avoid searching the cache for every frame. A block that was not ready is
    // remembered as null and is not asked for again in this callback.
    Held held[2];
    int replace = 0;
    const qint64 length = mCache->blockLength();
    auto sampleAt = [&](qint64 index, float* value) {
        const qint64 block = index / length;
        Held* found = held[0].block == block   ? &held[0]
                      : held[1].block == block ? &held[1]
                                               : nullptr;
        if (!found) {
            found = &held[replace];
            replace ^= 1;
            found->block = block;
            found->samples = mCache->hold(block, &found->count);
        }
        const qint64 offset = index - block * length;
        if (!found->samples || offset >= found->count)
            return false;
        *value = found->samples[offset];
        return true;
    };

    std::size_t history = mHistoryIndex.load(std::memory_order_relaxed);
    auto output = [&](std::size_t frame, float value) {
        frames[frame] = value;
        mHistory[history].store(value, std::memory_order_relaxed);
        history = (history + 1) % kHistory;
    };
    qint64 afterEnd = 0;
    std::size_t frame = 0;
    for (; frame < count; ++frame) {
        // Both cases give silence, but only frames after the end count towards the tail; a rate of
        // 0 leaves the position where it is.
        if (ended || rate == 0) {
            afterEnd += ended ? 1 : 0;
            output(frame, 0);
            continue;
        }
        // Between the last sample and the end there is no right neighbour, so the last sample is
        // repeated.
        const double at = std::min(position, double(end - 1));
        const qint64 base = qint64(at);
        float first = 0;
        float second = 0;
        // Leaves before the position advances, so the next callback tries the same sample again.
        if (!sampleAt(base, &first) || (base + 1 < end && !sampleAt(base + 1, &second)))
            break;
        if (base + 1 >= end)
            second = first;
        // At position 10.25, samples 0.2 and 0.6 give 0.2 + 0.4 × 0.25 = 0.3, before the volume.
        output(frame, (first + (second - first) * float(at - double(base))) * volume);
        position += rate;
        if (position >= double(end)) {
            position = double(end);
            ended = true;
        } else if (position <= 0) {
            position = 0;
            ended = true;
        }
    }
    // What the decoder has not got ready yet is silence, and the position waits for it.
    for (; frame < count; ++frame)
        output(frame, 0);
    // No sample pointer may be used after this, as the decoding thread may refill the slots.
    mCache->release();
    // The release order pairs with the acquire in frequencyLevels(), which thereby sees the
    // samples stored before this index.
    mHistoryIndex.store(history, std::memory_order_release);
    mPlayhead.position.store(position);
    mFramesAfterEnd.fetch_add(afterEnd);
    if (ended)
        mEnded.store(true);
}

int WBMovie::setFrequencyMeteringBandCount(int bands)
{
    if (bands <= 0) {
        mAnalyzer.reset();
        return 0;
    }
    mAnalyzer = std::make_unique<WBFrequencyAnalyzer>(int(mTimeScale), bands);
    return mAnalyzer->bandCount();
}

bool WBMovie::frequencyLevels(std::vector<float>* levels)
{
    if (!mAnalyzer)
        return false;
    std::vector<float> window(WBFrequencyAnalyzer::kWindow);
    // The window ends at what is heard now, behind what was handed over by the latency.
    std::size_t lag = 0;
    // The lag is limited to 8192 - 1024 = 7168 frames, so that a whole window still fits into the
    // history.
    if (mStream)
        lag = std::min(kHistory - window.size(),
                       std::size_t(std::max(0.0, mStream->latency()) * double(mTimeScale)));
    // Adding kHistory keeps the unsigned subtractions from wrapping below zero: lag and window
    // together never exceed it.
    const std::size_t end = mHistoryIndex.load(std::memory_order_acquire) + kHistory - lag;
    for (std::size_t i = 0; i < window.size(); ++i)
        window[i] = mHistory[(end - window.size() + i) % kHistory].load(std::memory_order_relaxed);
    mAnalyzer->analyze(window.data(), levels);
    return true;
}
