/*
 * Moves captured audio from the backend's callback through the meter, mono mix and effect chain
 * into two rings, one emptied by the encoder thread and one by the monitor's playback callback.
 * The audio thread does not wait for either reader: what does not fit in a ring is lost. Starting
 * and ending a recording rests on the order in which the atomic flags are set and read, so those
 * steps must not be rearranged.
 */
#include "WBCaptureSession.h"

#include <algorithm>
#include <chrono>
#include <pthread.h>

namespace {
// Also the size of the scratch buffers, which are allocated once so that capture() need not resize
// them; longer blocks are handled in pieces.
constexpr std::size_t kChunkFrames = 1024;
// 10 * 22050 = 220500 frames: how far the encoder may fall behind before audio is dropped.
constexpr std::size_t kRingSeconds = 10;
constexpr std::size_t kMonitorFrames = WBCaptureSession::kSampleRate / 10;
} // namespace

WBCaptureSession::WBCaptureSession(WBAudioBackend& backend)
    : mBackend(backend), mMeter(kSampleRate), mRing(kRingSeconds * kSampleRate),
      mMonitorRing(kMonitorFrames), mMono(kChunkFrames), mMonitorScratch(kChunkFrames)
{
}

WBCaptureSession::~WBCaptureSession()
{
    stop();
}

int WBCaptureSession::start(const QString& sourceUid)
{
    stop();
    int error = 0;
    mMeter.reset();
    mCapture = mBackend.openCapture(
        sourceUid, kSampleRate,
        [this](const float* frames, std::size_t count, int channels) {
            capture(frames, count, channels);
        },
        &error);
    if (!mCapture)
        return error ? error : -1;
    mSource = sourceUid;
    return 0;
}

void WBCaptureSession::stop()
{
    // The encoder is ended while the capture stream is still open. The meter and the effect chain
    // come last, once closing the streams has ended the callbacks that use them.
    endWriting();
    mMonitoring.store(false);
    mMonitor.reset();
    mMonitorSink.clear();
    mCapture.reset();
    mMeter.reset();
    // No audio thread runs now: the offered chain can be taken at once.
    mEffects.settle();
}

int WBCaptureSession::setMonitorDevice(const QString& sinkUid)
{
    mMonitoring.store(false);
    mMonitor.reset();
    mMonitorSink.clear();
    if (sinkUid.isEmpty())
        return 0;
    // Empties what was left for the previous sink, so that the new one does not begin with old
    // audio. The old stream is closed, so its callback no longer reads the ring.
    float discard[256];
    while (mMonitorRing.read(discard, 256) > 0) {
    }
    int error = 0;
    mMonitor = mBackend.openPlayback(
        sinkUid, kSampleRate,
        [this](float* frames, std::size_t count) {
            const std::size_t got = mMonitorRing.read(frames, count);
            // When the ring runs short the rest is silence: with 300 of 512 frames available, the
            // last 212 are zeros.
            std::fill(frames + got, frames + count, 0.0f);
        },
        &error);
    if (!mMonitor)
        return error ? error : -1;
    mMonitorSink = sinkUid;
    mMonitoring.store(true);
    return 0;
}

void WBCaptureSession::beginWriting(std::unique_ptr<WBSampleConsumer> consumer)
{
    endWriting();
    // Whatever was queued after the last recording ended belongs to no recording.
    float discard[1024];
    while (mRing.read(discard, 1024) > 0) {
    }
    mConsumer = std::move(consumer);
    mWriterError.store(0);
    mWrittenFrames.store(0);
    mEndRequested.store(false);
    mEncoder = std::thread([this] { encode(); });
    // Set last: the audio thread queues nothing until the old frames are discarded and the
    // counters reset.
    mWriting.store(true);
}

int WBCaptureSession::endWriting()
{
    // Without a recording to end this gives 0, also on a second call; writerError() still holds
    // the earlier error.
    if (!mEncoder.joinable())
        return 0;
    mWriting.store(false);
    // A capture that saw the take still writing queues its frames before the encoder's last
    // read: either it reads mWriting after the store above, or this sees it inside.
    while (mCapturing.load())
        std::this_thread::yield();
    // Only now, with the last frames queued, may the encoder take an empty ring for the end.
    mEndRequested.store(true);
    mEncoder.join();
    return mWriterError.load();
}

QString WBCaptureSession::writerErrorText() const
{
    const int error = mWriterError.load();
    if (!error)
        return QString();
    // The consumer is kept after the encoder ends, until the next beginWriting, so its error can
    // still be put into words.
    return mConsumer ? QString::fromUtf8(mConsumer->errorText(error))
                     : QStringLiteral("Error %1").arg(error);
}

unsigned WBCaptureSession::overflowCount() const
{
    return (mCapture ? mCapture->overflowCount() : 0) + mDropped.load();
}

void WBCaptureSession::capture(const float* frames, std::size_t count, int channels)
{
    const std::size_t stride = std::size_t(channels);
    mMeter.add(frames, count, stride);
    // Must come before mWriting is read. endWriting does the reverse, storing mWriting and then
    // reading this flag, so at least one side sees the other.
    mCapturing.store(true);
    const bool writing = mWriting.load() && !mPaused.load();
    const bool monitoring = mMonitoring.load(std::memory_order_acquire);
    const float gain = mMonitorGain.load();
    while (count > 0) {
        const std::size_t chunk = std::min(count, kChunkFrames);
        if (stride == 1) {
            std::copy(frames, frames + chunk, mMono.begin());
        } else {
            // The mean of the channels, so the mix cannot exceed the loudest one: 0.5 and 0.25
            // give 0.75 * 0.5 = 0.375.
            const float scale = 1.0f / float(stride);
            for (std::size_t i = 0; i < chunk; ++i) {
                float sum = 0;
                for (std::size_t c = 0; c < stride; ++c)
                    sum += frames[i * stride + c];
                mMono[i] = sum * scale;
            }
        }
        // Works in place, so the recording and the monitor get the same processed audio. It runs
        // while paused too.
        mEffects.process(mMono.data(), chunk);
        // A short write counts as one drop per chunk, however many frames were lost.
        if (writing && mRing.write(mMono.data(), chunk) < chunk)
            mDropped++;
        if (monitoring) {
            for (std::size_t i = 0; i < chunk; ++i)
                mMonitorScratch[i] = mMono[i] * gain;
            mMonitorRing.write(mMonitorScratch.data(), chunk);
        }
        frames += chunk * stride;
        count -= chunk;
    }
    mCapturing.store(false);
}

void WBCaptureSession::encode()
{
    pthread_setname_np(pthread_self(), "wb-encoder");
    std::vector<float> block(4096);
    for (;;) {
        // Read before the ring: if it is set, everything was queued already and an empty read
        // means the end. Read afterwards, it could hide frames queued in between.
        const bool ending = mEndRequested.load(std::memory_order_acquire);
        const std::size_t got = mRing.read(block.data(), block.size());
        // After an error the ring is still emptied, but the frames are thrown away and not
        // counted.
        if (got > 0 && mWriterError.load() == 0) {
            const int error = mConsumer->write(block.data(), got);
            if (error)
                mWriterError.store(error);
            else
                mWrittenFrames.fetch_add(got);
        }
        // A full block suggests more is waiting. With 10000 frames queued the reads give 4096,
        // 4096 and 1808, and only then may the thread sleep.
        if (got == block.size())
            continue;
        if (ending && got == 0)
            break;
        if (!ending)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Called after a failed write as well; its error is kept only when there was none before.
    const int error = mConsumer->finish();
    if (error && mWriterError.load() == 0)
        mWriterError.store(error);
}
