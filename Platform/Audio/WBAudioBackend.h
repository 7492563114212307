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
// fails, and the next call that needs the server connects again.
// Every method is called on one thread at a time (the main thread), never on the audio thread:
// those that ask the server wait for its answer.
class WBAudioBackend
{
public:
    virtual ~WBAudioBackend() = default;

    // Every input source and output sink, or an error code.
    virtual int deviceList(std::vector<WBAudioDevice>* devices) = 0;
    // The server's default input source, empty when it has none or cannot be reached.
    virtual QString defaultSourceUid() = 0;
    // The server's default output sink, empty when it has none or cannot be reached.
    virtual QString defaultSinkUid() = 0;

    // Capture at the rate in the source's own channel count, fragments of at most 20 ms.
    virtual std::unique_ptr<WBCaptureStream> openCapture(const QString& sourceUid, int sampleRate,
                                                         WBCaptureCallback callback,
                                                         int* error) = 0;
    // Mono playback at the rate to the sink (the default sink when the UID is empty).
    virtual std::unique_ptr<WBPlaybackStream> openPlayback(const QString& sinkUid, int sampleRate,
                                                           WBPlaybackCallback callback,
                                                           int* error) = 0;

    // Calls the observer whenever devices appear or go, and after the server was reached again;
    // returns its key for removeDevicesObserver.
    virtual int addDevicesObserver(WBDevicesObserver observer) = 0;
    // Once it returns, the observer is not called any more.
    virtual void removeDevicesObserver(int key) = 0;

    // Any thread: a text for an error code of this backend.
    virtual QString errorString(int error) const = 0;
};
