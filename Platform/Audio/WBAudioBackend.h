#pragma once

#include "WBAudioDevice.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

// Called on the audio thread with interleaved float frames of the stream's channel count.
using WBCaptureCallback = std::function<void(const float* frames, std::size_t count, int channels)>;
// Called on the audio thread to fill count mono float frames.
using WBPlaybackCallback = std::function<void(float* frames, std::size_t count)>;
// Called on the audio thread when devices appeared or went, or the server was reached again.
using WBDevicesObserver = std::function<void()>;

// A running capture stream; closed when destroyed.
class WBCaptureStream
{
public:
    // Owner's thread, never the audio thread: once it returns, the callback runs no more.
    virtual ~WBCaptureStream() = default;
    // Any thread: times the server dropped captured audio because the stream did not keep up.
    virtual unsigned overflowCount() const = 0;
    // Any thread: 0 while the stream runs; a negative error code of the backend once it
    // failed, lost its device or lost the server. Set on the audio thread; the callback is not
    // called any more once it is set.
    virtual int failure() const = 0;
};

// A running playback stream; closed when destroyed.
class WBPlaybackStream
{
public:
    // Owner's thread, never the audio thread: once it returns, the callback runs no more.
    virtual ~WBPlaybackStream() = default;
    // Owner's thread: seconds of audio written but not yet heard.
    virtual double latency() const = 0;
    // Any thread: as WBCaptureStream::failure.
    virtual int failure() const = 0;
};

// The sound server: devices, capture streams, playback streams. Errors are negative codes.
// The backend outlives every stream it opened. When the server is lost, every open stream
// fails, and the next call that needs the server connects again. "Main thread" below means one
// thread at a time, never the audio thread: those calls wait for the server's answer.
class WBAudioBackend
{
public:
    virtual ~WBAudioBackend() = default;

    // Main thread: every input source and output sink, or an error code and none.
    virtual int deviceList(std::vector<WBAudioDevice>* devices) = 0;
    // Main thread: the server's default input source, empty when it has none or cannot be
    // reached.
    virtual QString defaultSourceUid() = 0;
    // Main thread: the server's default output sink, empty when it has none or cannot be
    // reached.
    virtual QString defaultSinkUid() = 0;

    // Main thread: capture at the rate in the source's own channel count, fragments of at most
    // 20 ms; the callback runs on the audio thread from now until the stream is destroyed.
    virtual std::unique_ptr<WBCaptureStream> openCapture(const QString& sourceUid, int sampleRate,
                                                         WBCaptureCallback callback,
                                                         int* error) = 0;
    // Main thread: mono playback at the rate to the sink (the default sink when the UID is
    // empty); the callback runs on the audio thread as for capture.
    virtual std::unique_ptr<WBPlaybackStream> openPlayback(const QString& sinkUid, int sampleRate,
                                                           WBPlaybackCallback callback,
                                                           int* error) = 0;

    // Main thread: calls the observer, on the audio thread, whenever devices appear or go and
    // after the server was reached again; returns its key for removeDevicesObserver. The
    // observer must not call the backend.
    virtual int addDevicesObserver(WBDevicesObserver observer) = 0;
    // Main thread: once it returns, the observer is not called any more.
    virtual void removeDevicesObserver(int key) = 0;

    // Any thread: a text for an error code of this backend.
    virtual QString errorString(int error) const = 0;
};
