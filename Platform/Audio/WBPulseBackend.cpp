#include "WBPulseBackend.h"

#include <pulse/pulseaudio.h>

#include <QtGlobal>
#include <algorithm>

#include <atomic>
#include <future>
#include <mutex>

namespace {

class MainloopLock
{
public:
    explicit MainloopLock(pa_threaded_mainloop* loop) : mLoop(loop)
    {
        pa_threaded_mainloop_lock(mLoop);
    }
    ~MainloopLock() { pa_threaded_mainloop_unlock(mLoop); }

private:
    pa_threaded_mainloop* mLoop;
};

bool contextIsGood(pa_context* context)
{
    const pa_context_state_t state = pa_context_get_state(context);
    return state != PA_CONTEXT_FAILED && state != PA_CONTEXT_TERMINATED;
}

// A capture stream on the server.
class PulseCaptureStream : public WBCaptureStream
{
public:
    PulseCaptureStream(WBPulseBackend& backend, WBCaptureCallback callback, int channels)
        : mBackend(backend), mCallback(std::move(callback)), mChannels(channels)
    {
    }
    ~PulseCaptureStream() override
    {
        if (!mStream)
            return;
        MainloopLock lock(mBackend.mainloop());
        pa_stream_set_read_callback(mStream, nullptr, nullptr);
        pa_stream_set_overflow_callback(mStream, nullptr, nullptr);
        pa_stream_set_state_callback(mStream, nullptr, nullptr);
        pa_stream_disconnect(mStream);
        pa_stream_unref(mStream);
    }
    unsigned overflowCount() const override { return mOverflows.load(); }

    static void readCallback(pa_stream* stream, size_t, void* userdata)
    {
        auto* self = static_cast<PulseCaptureStream*>(userdata);
        const void* data = nullptr;
        size_t bytes = 0;
        while (pa_stream_readable_size(stream) > 0) {
            if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
                return;
            if (data) {
                const size_t frames = bytes / (sizeof(float) * size_t(self->mChannels));
                self->mCallback(static_cast<const float*>(data), frames, self->mChannels);
            }
            pa_stream_drop(stream);
        }
    }
    static void overflowCallback(pa_stream*, void* userdata)
    {
        static_cast<PulseCaptureStream*>(userdata)->mOverflows++;
    }

    WBPulseBackend& mBackend;
    WBCaptureCallback mCallback;
    int mChannels;
    pa_stream* mStream = nullptr;
    std::atomic<unsigned> mOverflows{0};
};

// A playback stream on the server.
class PulsePlaybackStream : public WBPlaybackStream
{
public:
    PulsePlaybackStream(WBPulseBackend& backend, WBPlaybackCallback callback)
        : mBackend(backend), mCallback(std::move(callback))
    {
    }
    ~PulsePlaybackStream() override
    {
        if (!mStream)
            return;
        MainloopLock lock(mBackend.mainloop());
        pa_stream_set_write_callback(mStream, nullptr, nullptr);
        pa_stream_set_state_callback(mStream, nullptr, nullptr);
        pa_stream_disconnect(mStream);
        pa_stream_unref(mStream);
    }
    double latency() const override
    {
        MainloopLock lock(mBackend.mainloop());
        pa_usec_t usec = 0;
        int negative = 0;
        if (pa_stream_get_latency(mStream, &usec, &negative) < 0 || negative)
            return 0;
        return double(usec) / 1e6;
    }

    static void writeCallback(pa_stream* stream, size_t bytes, void* userdata)
    {
        auto* self = static_cast<PulsePlaybackStream*>(userdata);
        while (bytes >= sizeof(float)) {
            void* data = nullptr;
            size_t size = bytes;
            if (pa_stream_begin_write(stream, &data, &size) < 0 || !data || size < sizeof(float))
                return;
            const size_t frames = size / sizeof(float);
            self->mCallback(static_cast<float*>(data), frames);
            pa_stream_write(stream, data, frames * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE);
            bytes -= std::min(bytes, frames * sizeof(float));
        }
    }

    WBPulseBackend& mBackend;
    WBPlaybackCallback mCallback;
    pa_stream* mStream = nullptr;
};

void streamStateCallback(pa_stream*, void* userdata)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(userdata), 0);
}

// Waits, locked, until the stream is ready; false when it failed.
bool waitForStream(WBPulseBackend& backend, pa_stream* stream)
{
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_READY)
            return true;
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED ||
            !contextIsGood(backend.context()))
            return false;
        pa_threaded_mainloop_wait(backend.mainloop());
    }
}

pa_proplist* streamProperties(const char* role)
{
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, role);
    return properties;
}

struct SharedConnection
{
    ~SharedConnection()
    {
        if (ahead.valid())
            ahead.wait();
    }

    std::mutex mutex;
    std::unique_ptr<WBPulseBackend> backend;
    std::future<void> ahead;
};

SharedConnection& sharedConnection()
{
    static SharedConnection connection;
    return connection;
}

} // namespace

WBPulseBackend* WBPulseBackend::shared()
{
    SharedConnection& shared = sharedConnection();
    std::lock_guard<std::mutex> guard(shared.mutex);
    if (shared.backend && !contextIsGood(shared.backend->mContext))
        shared.backend.reset();
    if (!shared.backend)
        shared.backend = connect();
    return shared.backend.get();
}

void WBPulseBackend::connectAhead()
{
    SharedConnection& shared = sharedConnection();
    if (!shared.ahead.valid())
        shared.ahead = std::async(std::launch::async, [] { WBPulseBackend::shared(); });
}

std::unique_ptr<WBPulseBackend> WBPulseBackend::connect()
{
    std::unique_ptr<WBPulseBackend> backend(new WBPulseBackend);
    backend->mMainloop = pa_threaded_mainloop_new();
    if (!backend->mMainloop)
        return nullptr;
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Warblet");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "org.warblet.Warblet");
    backend->mContext = pa_context_new_with_proplist(
        pa_threaded_mainloop_get_api(backend->mMainloop), "Warblet", properties);
    pa_proplist_free(properties);
    if (!backend->mContext)
        return nullptr;
    pa_context_set_state_callback(
        backend->mContext,
        [](pa_context*, void* loop) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
        },
        backend->mMainloop);
    if (pa_context_connect(backend->mContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return nullptr;
    if (pa_threaded_mainloop_start(backend->mMainloop) < 0)
        return nullptr;
    bool ready = false;
    {
        MainloopLock lock(backend->mMainloop);
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(backend->mContext);
            if (state == PA_CONTEXT_READY) {
                ready = true;
                break;
            }
            if (!PA_CONTEXT_IS_GOOD(state))
                break;
            pa_threaded_mainloop_wait(backend->mMainloop);
        }
    }
    if (!ready)
        return nullptr;
    return backend;
}

WBPulseBackend::~WBPulseBackend()
{
    if (mMainloop)
        pa_threaded_mainloop_stop(mMainloop);
    if (mContext) {
        pa_context_set_state_callback(mContext, nullptr, nullptr);
        pa_context_disconnect(mContext);
        pa_context_unref(mContext);
    }
    if (mMainloop)
        pa_threaded_mainloop_free(mMainloop);
}

int WBPulseBackend::lastError() const
{
    const int error = pa_context_errno(mContext);
    return error > 0 ? -error : -PA_ERR_UNKNOWN;
}

QString WBPulseBackend::errorString(int error) const
{
    return QString::fromUtf8(pa_strerror(error < 0 ? -error : error));
}

bool WBPulseBackend::waitFor(const bool& done)
{
    while (!done) {
        if (!contextIsGood(mContext))
            return false;
        pa_threaded_mainloop_wait(mMainloop);
    }
    return true;
}

namespace {

struct DeviceQuery
{
    pa_threaded_mainloop* loop;
    std::vector<WBAudioDevice>* devices;
    std::vector<int>* channels = nullptr;
    bool done = false;
};

bool portIsUnavailable(const void* port, int available)
{
    return port && available == PA_PORT_AVAILABLE_NO;
}

void sourceInfoCallback(pa_context*, const pa_source_info* info, int eol, void* userdata)
{
    auto* query = static_cast<DeviceQuery*>(userdata);
    if (eol || !info) {
        query->done = true;
        pa_threaded_mainloop_signal(query->loop, 0);
        return;
    }
    // A monitor only echoes a sink; it is no device of its own.
    if (info->monitor_of_sink != PA_INVALID_INDEX)
        return;
    WBAudioDevice device;
    device.uid = QString::fromUtf8(info->name);
    device.name = QString::fromUtf8(info->description ? info->description : info->name);
    device.canRecord = true;
    device.canPreview = false;
    device.isAlive =
        !portIsUnavailable(info->active_port, info->active_port ? info->active_port->available : 0);
    query->devices->push_back(device);
    if (query->channels)
        query->channels->push_back(info->sample_spec.channels);
}

void sinkInfoCallback(pa_context*, const pa_sink_info* info, int eol, void* userdata)
{
    auto* query = static_cast<DeviceQuery*>(userdata);
    if (eol || !info) {
        query->done = true;
        pa_threaded_mainloop_signal(query->loop, 0);
        return;
    }
    WBAudioDevice device;
    device.uid = QString::fromUtf8(info->name);
    device.name = QString::fromUtf8(info->description ? info->description : info->name);
    device.canRecord = false;
    device.canPreview = true;
    device.isAlive =
        !portIsUnavailable(info->active_port, info->active_port ? info->active_port->available : 0);
    query->devices->push_back(device);
}

struct ServerQuery
{
    pa_threaded_mainloop* loop;
    QString source;
    QString sink;
    bool done = false;
};

void serverInfoCallback(pa_context*, const pa_server_info* info, void* userdata)
{
    auto* query = static_cast<ServerQuery*>(userdata);
    if (info) {
        query->source =
            QString::fromUtf8(info->default_source_name ? info->default_source_name : "");
        query->sink = QString::fromUtf8(info->default_sink_name ? info->default_sink_name : "");
    }
    query->done = true;
    pa_threaded_mainloop_signal(query->loop, 0);
}

// Runs the operation to its end; false when the connection ended first.
bool finish(WBPulseBackend& backend, pa_operation* operation, const bool& done)
{
    if (!operation)
        return false;
    const bool finished = backend.waitFor(done);
    pa_operation_unref(operation);
    return finished;
}

} // namespace

int WBPulseBackend::deviceList(std::vector<WBAudioDevice>* devices)
{
    devices->clear();
    MainloopLock lock(mMainloop);
    DeviceQuery sources{mMainloop, devices};
    if (!finish(*this, pa_context_get_source_info_list(mContext, sourceInfoCallback, &sources),
                sources.done))
        return lastError();
    DeviceQuery sinks{mMainloop, devices};
    if (!finish(*this, pa_context_get_sink_info_list(mContext, sinkInfoCallback, &sinks),
                sinks.done))
        return lastError();
    return 0;
}

QString WBPulseBackend::defaultSourceUid()
{
    MainloopLock lock(mMainloop);
    ServerQuery query{mMainloop, {}, {}};
    finish(*this, pa_context_get_server_info(mContext, serverInfoCallback, &query), query.done);
    return query.source;
}

QString WBPulseBackend::defaultSinkUid()
{
    MainloopLock lock(mMainloop);
    ServerQuery query{mMainloop, {}, {}};
    finish(*this, pa_context_get_server_info(mContext, serverInfoCallback, &query), query.done);
    return query.sink;
}

std::unique_ptr<WBCaptureStream> WBPulseBackend::openCapture(const QString& sourceUid,
                                                             int sampleRate,
                                                             WBCaptureCallback callback, int* error)
{
    const QByteArray name = sourceUid.toUtf8();
    MainloopLock lock(mMainloop);
    // The source's own channel count, so that its first channel can be metered.
    std::vector<WBAudioDevice> found;
    std::vector<int> channels;
    DeviceQuery query{mMainloop, &found, &channels};
    if (!finish(*this,
                pa_context_get_source_info_by_name(mContext, name.constData(), sourceInfoCallback,
                                                   &query),
                query.done) ||
        channels.empty()) {
        *error = -PA_ERR_NOENTITY;
        return nullptr;
    }
    const int channelCount = std::clamp(channels.front(), 1, 8);
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(sampleRate), uint8_t(channelCount)};
    pa_proplist* properties = streamProperties("production");
    pa_stream* stream =
        pa_stream_new_with_proplist(mContext, "Recording", &spec, nullptr, properties);
    pa_proplist_free(properties);
    if (!stream) {
        *error = lastError();
        return nullptr;
    }
    auto capture = std::make_unique<PulseCaptureStream>(*this, std::move(callback), channelCount);
    capture->mStream = stream;
    pa_stream_set_state_callback(stream, streamStateCallback, mMainloop);
    pa_stream_set_read_callback(stream, PulseCaptureStream::readCallback, capture.get());
    pa_stream_set_overflow_callback(stream, PulseCaptureStream::overflowCallback, capture.get());
    pa_buffer_attr attributes;
    attributes.maxlength = uint32_t(-1);
    attributes.tlength = uint32_t(-1);
    attributes.prebuf = uint32_t(-1);
    attributes.minreq = uint32_t(-1);
    attributes.fragsize = uint32_t(pa_usec_to_bytes(20 * PA_USEC_PER_MSEC, &spec));
    if (pa_stream_connect_record(
            stream, name.constData(), &attributes,
            pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE)) < 0 ||
        !waitForStream(*this, stream)) {
        *error = lastError();
        return nullptr;
    }
    *error = 0;
    return capture;
}

std::unique_ptr<WBPlaybackStream> WBPulseBackend::openPlayback(const QString& sinkUid,
                                                               int sampleRate,
                                                               WBPlaybackCallback callback,
                                                               int* error)
{
    const QByteArray name = sinkUid.toUtf8();
    MainloopLock lock(mMainloop);
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(sampleRate), 1};
    pa_proplist* properties = streamProperties("music");
    pa_stream* stream =
        pa_stream_new_with_proplist(mContext, "Playback", &spec, nullptr, properties);
    pa_proplist_free(properties);
    if (!stream) {
        *error = lastError();
        return nullptr;
    }
    auto playback = std::make_unique<PulsePlaybackStream>(*this, std::move(callback));
    playback->mStream = stream;
    pa_stream_set_state_callback(stream, streamStateCallback, mMainloop);
    pa_stream_set_write_callback(stream, PulsePlaybackStream::writeCallback, playback.get());
    pa_buffer_attr attributes;
    attributes.maxlength = uint32_t(-1);
    attributes.tlength = uint32_t(pa_usec_to_bytes(50 * PA_USEC_PER_MSEC, &spec));
    attributes.prebuf = uint32_t(-1);
    attributes.minreq = uint32_t(-1);
    attributes.fragsize = uint32_t(-1);
    if (pa_stream_connect_playback(stream, name.isEmpty() ? nullptr : name.constData(), &attributes,
                                   pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY |
                                                     PA_STREAM_INTERPOLATE_TIMING |
                                                     PA_STREAM_AUTO_TIMING_UPDATE),
                                   nullptr, nullptr) < 0 ||
        !waitForStream(*this, stream)) {
        *error = lastError();
        return nullptr;
    }
    *error = 0;
    return playback;
}
