/*
 * An audio backend without a server or threads of its own: devices come from a list, and the
 * streams' callbacks run inside deliver, deliverSine and pull, on the thread that calls them.
 * Whoever opens a stream owns it, while the backend keeps a plain pointer to the one opened last
 * in each direction. The streams clear that pointer when destroyed, so the backend must outlive
 * them.
 */
#include "WBFakeAudioBackend.h"

#include <cmath>

class WBFakeAudioBackend::Capture : public WBCaptureStream
{
public:
    Capture(WBFakeAudioBackend& backend, WBCaptureCallback callback)
        : mBackend(backend), mCallback(std::move(callback))
    {
    }
    ~Capture() override
    {
        // Only if this stream is still the current one: when another was opened meanwhile, the
        // pointer belongs to that one and must stay.
        if (mBackend.mCapture == this)
            mBackend.mCapture = nullptr;
    }
    unsigned overflowCount() const override { return 0; }

    WBFakeAudioBackend& mBackend;
    WBCaptureCallback mCallback;
    int mChannels = 1;
};

class WBFakeAudioBackend::Playback : public WBPlaybackStream
{
public:
    Playback(WBFakeAudioBackend& backend, WBPlaybackCallback callback)
        : mBackend(backend), mCallback(std::move(callback))
    {
    }
    ~Playback() override
    {
        if (mBackend.mPlayback == this)
            mBackend.mPlayback = nullptr;
    }
    double latency() const override { return 0; }

    WBFakeAudioBackend& mBackend;
    WBPlaybackCallback mCallback;
};

// The result points into mDevices, so it holds only until that list changes.
const WBAudioDevice* WBFakeAudioBackend::find(const QString& uid) const
{
    for (const WBAudioDevice& device : mDevices)
        if (device.uid == uid)
            return &device;
    return nullptr;
}

int WBFakeAudioBackend::deviceList(std::vector<WBAudioDevice>* devices)
{
    // Cleared before the error check, so that a failure leaves no devices in the caller's list, as
    // the interface asks.
    devices->clear();
    if (mDeviceListError)
        return mDeviceListError;
    *devices = mDevices;
    return 0;
}

std::unique_ptr<WBCaptureStream> WBFakeAudioBackend::openCapture(const QString& sourceUid,
                                                                 int sampleRate,
                                                                 WBCaptureCallback callback,
                                                                 int* error)
{
    const WBAudioDevice* device = find(sourceUid);
    // A preset failure wins over the device checks and is used up by one call: with -5 set, this
    // open reports -5 and the next one is judged by its device alone.
    if (mCaptureFailure || !device || !device->canRecord) {
        *error = mCaptureFailure ? mCaptureFailure : kErrorNoEntity;
        mCaptureFailure = 0;
        return nullptr;
    }
    *error = 0;
    auto capture = std::make_unique<Capture>(*this, std::move(callback));
    // Replaces the pointer to an earlier stream; from here on deliver reaches only the new one.
    mCapture = capture.get();
    mCaptureSource = sourceUid;
    mSampleRate = sampleRate;
    return capture;
}

std::unique_ptr<WBPlaybackStream> WBFakeAudioBackend::openPlayback(const QString& sinkUid, int,
                                                                   WBPlaybackCallback callback,
                                                                   int* error)
{
    // An empty UID means the default sink and opens without a lookup, even when the device list is
    // empty.
    const WBAudioDevice* device = sinkUid.isEmpty() ? nullptr : find(sinkUid);
    if (mPlaybackFailure || (!sinkUid.isEmpty() && (!device || !device->canPreview))) {
        *error = mPlaybackFailure ? mPlaybackFailure : kErrorNoEntity;
        mPlaybackFailure = 0;
        return nullptr;
    }
    *error = 0;
    auto playback = std::make_unique<Playback>(*this, std::move(callback));
    mPlayback = playback.get();
    mPlaybackSink = sinkUid;
    return playback;
}

QString WBFakeAudioBackend::errorString(int error) const
{
    return error == kErrorNoEntity ? QStringLiteral("No such entity")
                                   : QStringLiteral("Error %1").arg(error);
}

// Runs the capture callback before returning; false when no capture stream is open. The callback
// gets a count of frames, not floats: 6 values in 2 channels are 3 frames.
bool WBFakeAudioBackend::deliver(const std::vector<float>& interleaved)
{
    if (!mCapture)
        return false;
    mCapture->mCallback(interleaved.data(), interleaved.size() / std::size_t(mCapture->mChannels),
                        mCapture->mChannels);
    return true;
}

bool WBFakeAudioBackend::deliverSine(double frequency, float amplitude, std::size_t frames)
{
    if (!mCapture)
        return false;
    std::vector<float> samples(frames * std::size_t(mCapture->mChannels));
    for (std::size_t i = 0; i < frames; ++i) {
        const float value = amplitude * float(std::sin(mPhase));
        // The phase carries over to the next call, so consecutive deliveries join without a jump.
        // At 22050 Hz a 441 Hz tone advances by a fiftieth of a turn per frame.
        mPhase += 2 * M_PI * frequency / mSampleRate;
        for (int c = 0; c < mCapture->mChannels; ++c)
            samples[i * std::size_t(mCapture->mChannels) + std::size_t(c)] = value;
    }
    return deliver(samples);
}

// Plays the part of the sink asking for audio; the result is empty when no playback stream is
// open.
std::vector<float> WBFakeAudioBackend::pull(std::size_t frames)
{
    std::vector<float> samples;
    if (!mPlayback)
        return samples;
    // New elements are zero, so frames the callback leaves untouched read as silence.
    samples.resize(frames);
    mPlayback->mCallback(samples.data(), frames);
    return samples;
}
