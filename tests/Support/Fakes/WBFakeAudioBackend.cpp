/*
 * Plays a sound server in memory. Calls that need the server go through connect(), which counts
 * connections and tells the observers when the server is reached again after a loss. openCapture()
 * and openPlayback() give the stream to the caller and keep a plain pointer to it, which the
 * stream's destructor takes out again, so the backend must outlive its streams. deliver() and
 * pull() run the callback of the newest stream on the calling thread. A failure is an error code
 * written into an open stream, where the owner reads it through failure().
 */
#include "WBFakeAudioBackend.h"

#include <algorithm>
#include <cmath>

class WBFakeAudioBackend::Capture : public WBCaptureStream
{
public:
    Capture(WBFakeAudioBackend& backend, WBCaptureCallback callback, const QString& source)
        : mBackend(backend), mCallback(std::move(callback)), mSource(source)
    {
    }
    // Erased by pointer, so a stream closed out of turn leaves the others oldest first and back()
    // stays the newest open one.
    ~Capture() override { std::erase(mBackend.mCaptures, this); }
    unsigned overflowCount() const override { return 0; }
    int failure() const override { return mFailure; }

    WBFakeAudioBackend& mBackend;
    WBCaptureCallback mCallback;
    QString mSource;
    // deliver() divides the sample count by this, so it must stay above 0.
    int mChannels = 1;
    int mFailure = 0;
};

class WBFakeAudioBackend::Playback : public WBPlaybackStream
{
public:
    Playback(WBFakeAudioBackend& backend, WBPlaybackCallback callback)
        : mBackend(backend), mCallback(std::move(callback))
    {
    }
    ~Playback() override { std::erase(mBackend.mPlaybacks, this); }
    double latency() const override { return 0; }
    int failure() const override { return mFailure; }

    WBFakeAudioBackend& mBackend;
    WBPlaybackCallback mCallback;
    int mFailure = 0;
};

// The pointer goes into mDevices and holds only until setDevices() or removeDevice() changes the
// list.
const WBAudioDevice* WBFakeAudioBackend::find(const QString& uid) const
{
    for (const WBAudioDevice& device : mDevices)
        if (device.uid == uid)
            return &device;
    return nullptr;
}

bool WBFakeAudioBackend::connect()
{
    if (!mReachable)
        return false;
    if (!mConnected) {
        // Set before the observers run: one that asks for the device list comes back here, and
        // would otherwise count a second connection and notify again.
        mConnected = true;
        // A server reached again may have other devices than the one lost.
        if (++mConnections > 1)
            notifyObservers();
    }
    return true;
}

void WBFakeAudioBackend::notifyObservers()
{
    // The map is walked while the observers run, so an observer must not remove itself from inside
    // its call.
    for (const auto& [key, observer] : mObservers)
        observer();
}

void WBFakeAudioBackend::setDevices(const std::vector<WBAudioDevice>& devices)
{
    mDevices = devices;
    notifyObservers();
}

bool WBFakeAudioBackend::failCapture(int error)
{
    if (mCaptures.empty())
        return false;
    // Replaces an error the stream already has, unlike dropConnection(), which keeps the first
    // one.
    mCaptures.back()->mFailure = error;
    return true;
}

bool WBFakeAudioBackend::failPlayback(int error)
{
    if (mPlaybacks.empty())
        return false;
    mPlaybacks.back()->mFailure = error;
    return true;
}

void WBFakeAudioBackend::dropConnection(bool reachable)
{
    for (Capture* capture : mCaptures)
        if (!capture->mFailure)
            capture->mFailure = kErrorConnectionLost;
    for (Playback* playback : mPlaybacks)
        if (!playback->mFailure)
            playback->mFailure = kErrorConnectionLost;
    // Observers hear nothing yet; connect() tells them at the next call that reaches the server.
    mConnected = false;
    mReachable = reachable;
}

void WBFakeAudioBackend::setReachable(bool reachable)
{
    // mConnected stays as it is: switched off and on again without dropConnection(), the server
    // refuses calls in between but counts no new connection.
    mReachable = reachable;
}

void WBFakeAudioBackend::removeDevice(const QString& uid)
{
    std::erase_if(mDevices, [&](const WBAudioDevice& device) { return device.uid == uid; });
    for (Capture* capture : mCaptures)
        if (capture->mSource == uid && !capture->mFailure)
            capture->mFailure = kErrorKilled;
    // Told last, so an observer finds the device gone from the list and the captures on it already
    // failed.
    notifyObservers();
}

int WBFakeAudioBackend::deviceList(std::vector<WBAudioDevice>* devices)
{
    // Cleared first, so that a failed call leaves an empty list and not the caller's old one.
    devices->clear();
    if (!connect())
        return kErrorNoServer;
    // Stays in force until setDeviceListError(0), while the errors of the two openers are used up
    // by one call.
    if (mDeviceListError)
        return mDeviceListError;
    *devices = mDevices;
    return 0;
}

QString WBFakeAudioBackend::defaultSourceUid()
{
    return connect() ? mDefaultSource : QString();
}

QString WBFakeAudioBackend::defaultSinkUid()
{
    return connect() ? mDefaultSink : QString();
}

std::unique_ptr<WBCaptureStream> WBFakeAudioBackend::openCapture(const QString& sourceUid,
                                                                 int sampleRate,
                                                                 WBCaptureCallback callback,
                                                                 int* error)
{
    // Checked before the scripted failure, which therefore waits for the first opening that
    // reaches the server.
    if (!connect()) {
        *error = kErrorNoServer;
        return nullptr;
    }
    const WBAudioDevice* device = find(sourceUid);
    // The scripted error wins over a missing device: after failNextCapture(-1), opening an unknown
    // uid gives -1, and trying it again gives -5.
    if (mCaptureFailure || !device || !device->canRecord) {
        *error = mCaptureFailure ? mCaptureFailure : kErrorNoEntity;
        mCaptureFailure = 0;
        return nullptr;
    }
    *error = 0;
    auto capture = std::make_unique<Capture>(*this, std::move(callback), sourceUid);
    mCaptures.push_back(capture.get());
    mCaptureSource = sourceUid;
    mSampleRate = sampleRate;
    return capture;
}

std::unique_ptr<WBPlaybackStream> WBFakeAudioBackend::openPlayback(const QString& sinkUid, int,
                                                                   WBPlaybackCallback callback,
                                                                   int* error)
{
    if (!connect()) {
        *error = kErrorNoServer;
        return nullptr;
    }
    const WBAudioDevice* device = sinkUid.isEmpty() ? nullptr : find(sinkUid);
    // An empty uid needs no device and opens even when the list is empty; a named one must exist
    // and allow previews.
    if (mPlaybackFailure || (!sinkUid.isEmpty() && (!device || !device->canPreview))) {
        *error = mPlaybackFailure ? mPlaybackFailure : kErrorNoEntity;
        mPlaybackFailure = 0;
        return nullptr;
    }
    *error = 0;
    auto playback = std::make_unique<Playback>(*this, std::move(callback));
    mPlaybacks.push_back(playback.get());
    mPlaybackSink = sinkUid;
    return playback;
}

int WBFakeAudioBackend::addDevicesObserver(WBDevicesObserver observer)
{
    // Keys count up from 1 and are not handed out again on removal, so an old key cannot remove a
    // later observer.
    const int key = mNextObserverKey++;
    mObservers.emplace(key, std::move(observer));
    return key;
}

void WBFakeAudioBackend::removeDevicesObserver(int key)
{
    mObservers.erase(key);
}

QString WBFakeAudioBackend::errorString(int error) const
{
    switch (error) {
    case kErrorNoEntity:
        return QStringLiteral("No such entity");
    case kErrorNoServer:
        return QStringLiteral("Connection refused");
    case kErrorConnectionLost:
        return QStringLiteral("Connection terminated");
    case kErrorKilled:
        return QStringLiteral("Entity killed");
    default:
        return QStringLiteral("Error %1").arg(error);
    }
}

bool WBFakeAudioBackend::deliver(const std::vector<float>& interleaved)
{
    if (mCaptures.empty() || mCaptures.back()->mFailure)
        return false;
    Capture* capture = mCaptures.back();
    // The callback takes frames, not samples; the division drops an incomplete last frame.
    capture->mCallback(interleaved.data(), interleaved.size() / std::size_t(capture->mChannels),
                       capture->mChannels);
    return true;
}

bool WBFakeAudioBackend::deliverSine(double frequency, float amplitude, std::size_t frames)
{
    if (mCaptures.empty())
        return false;
    const int channels = mCaptures.back()->mChannels;
    std::vector<float> samples(frames * std::size_t(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const float value = amplitude * float(std::sin(mPhase));
        // The phase carries on into the next call, so blocks join without a jump. At 22050 Hz a
        // 441 Hz tone moves on by 2 pi / 50 a frame, one period in 50 frames.
        mPhase += 2 * M_PI * frequency / mSampleRate;
        for (int c = 0; c < channels; ++c)
            samples[i * std::size_t(channels) + std::size_t(c)] = value;
    }
    return deliver(samples);
}

std::vector<float> WBFakeAudioBackend::pull(std::size_t frames)
{
    std::vector<float> samples;
    if (mPlaybacks.empty() || mPlaybacks.back()->mFailure)
        return samples;
    // Zero-filled, one sample a frame, so what the callback leaves untouched reads as silence.
    samples.resize(frames);
    mPlaybacks.back()->mCallback(samples.data(), frames);
    return samples;
}
