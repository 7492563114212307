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

// A running capture stream; closed when destroyed.
class WBCaptureStream
{
public:
    virtual ~WBCaptureStream() = default;
    // Times the server had to drop captured audio because the stream did not keep up.
    virtual unsigned overflowCount() const = 0;
};

// A running playback stream; closed when destroyed.
class WBPlaybackStream
{
public:
    virtual ~WBPlaybackStream() = default;
    // Seconds of audio written but not yet heard.
    virtual double latency() const = 0;
};

// The sound server: devices, capture streams, playback streams. Errors are negative codes.
class WBAudioBackend
{
public:
    virtual ~WBAudioBackend() = default;

    // Every input source and output sink, or an error code.
    virtual int deviceList(std::vector<WBAudioDevice>* devices) = 0;
    // The server's default input source, empty when it has none.
    virtual QString defaultSourceUid() = 0;
    // The server's default output sink, empty when it has none.
    virtual QString defaultSinkUid() = 0;

    // Capture at the rate in the source's own channel count, fragments of at most 20 ms.
    virtual std::unique_ptr<WBCaptureStream> openCapture(const QString& sourceUid, int sampleRate,
                                                         WBCaptureCallback callback,
                                                         int* error) = 0;
    // Mono playback at the rate to the sink (the default sink when the UID is empty).
    virtual std::unique_ptr<WBPlaybackStream> openPlayback(const QString& sinkUid, int sampleRate,
                                                           WBPlaybackCallback callback,
                                                           int* error) = 0;

    // A text for an error code of this backend.
    virtual QString errorString(int error) const = 0;
};
