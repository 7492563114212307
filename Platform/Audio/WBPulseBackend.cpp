/*
 * Lists devices, reports the defaults and opens streams over one connection to a PulseAudio
 * server, served by libpulse's main loop thread. A call that asks the server takes the main loop's
 * lock, connects if needed, sends its request and sleeps until a callback on the main loop thread
 * stores the answer and signals. mGeneration counts the contexts made: waiters use it to notice
 * that theirs was replaced, and the cached devices and defaults count only for the generation they
 * were taken in. Streams borrow the main loop, so they must be destroyed before the backend.
 */
#include "WBPulseBackend.h"

#include <QtGlobal>
#include <algorithm>

#include <atomic>
#include <future>
#include <mutex>

#include "WBPulseCalls.h"

namespace {

// Holds the loop's lock for a scope. The lock is recursive, so a stream closed inside
// openCapture() or openPlayback() can take it again. It must not be taken on the main loop's
// thread, where callbacks already run with it held.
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
    return context && PA_CONTEXT_IS_GOOD(pa_context_get_state(context));
}

// The error of the connection as a negative code; "connection refused" without one.
int contextError(pa_context* context)
{
    const int error = context ? pa_context_errno(context) : PA_ERR_CONNECTIONREFUSED;
    // libpulse codes are positive, so 6 leaves as -6. A context with no error set gives
    // -PA_ERR_UNKNOWN, which keeps the result from being 0, the value callers read as success.
    return error > 0 ? -error : -PA_ERR_UNKNOWN;
}

// What every stream on the server has: its main loop, its pa_stream and its failure. The
// callbacks run on the main loop's thread with the loop locked; close() takes them away under
// that lock, so none runs after it.
class PulseStream
{
public:
    explicit PulseStream(pa_threaded_mainloop* loop) : mLoop(loop) {}

    // Owner's thread: takes the callbacks away and closes the stream.
    void close()
    {
        if (!mStream)
            return;
        // Waiting for the lock lets a running callback finish. The callbacks go before the
        // disconnect, so a close by the owner does not reach stateCallback() and is not recorded
        // as a failure.
        MainloopLock lock(mLoop);
        pa_stream_set_read_callback(mStream, nullptr, nullptr);
        pa_stream_set_write_callback(mStream, nullptr, nullptr);
        pa_stream_set_overflow_callback(mStream, nullptr, nullptr);
        pa_stream_set_state_callback(mStream, nullptr, nullptr);
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(mStream)))
            pa_stream_disconnect(mStream);
        pa_stream_unref(mStream);
        mStream = nullptr;
    }

    // Main loop thread. A stream fails when the server kills it (its device went) and when its
    // connection is lost: libpulse then moves every stream of the connection to the failed
    // state. A terminated stream was ended by the server.
    static void stateCallback(pa_stream* stream, void* userdata)
    {
        auto* self = static_cast<PulseStream*>(userdata);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
            // The first failure is kept: the exchange succeeds only while mFailure is 0, and
            // contextError() does not give 0.
            int expected = 0;
            self->mFailure.compare_exchange_strong(expected,
                                                   contextError(pa_stream_get_context(stream)));
        }
        pa_threaded_mainloop_signal(self->mLoop, 0);
    }

    // Owner's thread, locked: waits until the stream is ready; false when it failed.
    bool waitUntilReady()
    {
        for (;;) {
            const pa_stream_state_t state = pa_stream_get_state(mStream);
            if (state == PA_STREAM_READY)
                return true;
            if (!PA_STREAM_IS_GOOD(state))
                return false;
            // The wait gives up the lock while it sleeps; otherwise the main loop could not run
            // stateCallback(). Signals are shared by all waiters on the loop, so a wake-up proves
            // nothing and the state is read again.
            pa_threaded_mainloop_wait(mLoop);
        }
    }

    pa_threaded_mainloop* const mLoop;
    pa_stream* mStream = nullptr;
    std::atomic<int> mFailure{0};
};

// A capture stream on the server.
class PulseCaptureStream : public WBCaptureStream
{
public:
    PulseCaptureStream(pa_threaded_mainloop* loop, WBCaptureCallback callback, int channels)
        : mCore(loop), mCallback(std::move(callback)), mChannels(channels)
    {
    }
    ~PulseCaptureStream() override { mCore.close(); }
    unsigned overflowCount() const override { return mOverflows.load(); }
    int failure() const override { return mCore.mFailure.load(); }

    // Main loop thread.
    static void readCallback(pa_stream* stream, size_t, void* userdata)
    {
        auto* self = static_cast<PulseCaptureStream*>(userdata);
        const void* data = nullptr;
        size_t bytes = 0;
        while (pa_stream_readable_size(stream) > 0) {
            // No bytes means that the buffer is empty and there is nothing to drop. Bytes without
            // data are a hole in the recording: the callback is not called for it, but it is still
            // dropped, or the readable size would not shrink and the loop would not end.
            if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
                return;
            if (data) {
                // A frame is one float for each channel: 7680 bytes in stereo are 7680 / (4 * 2) =
                // 960 frames.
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

    PulseStream mCore;
    WBCaptureCallback mCallback;
    const int mChannels;
    std::atomic<unsigned> mOverflows{0};
};

// A playback stream on the server.
class PulsePlaybackStream : public WBPlaybackStream
{
public:
    PulsePlaybackStream(pa_threaded_mainloop* loop, WBPlaybackCallback callback)
        : mCore(loop), mCallback(std::move(callback))
    {
    }
    ~PulsePlaybackStream() override { mCore.close(); }
    double latency() const override
    {
        MainloopLock lock(mCore.mLoop);
        pa_usec_t usec = 0;
        int negative = 0;
        // Until the first timing update libpulse has no latency to give; that case, a negative
        // latency and a stream that is not ready all read as 0.
        if (pa_stream_get_state(mCore.mStream) != PA_STREAM_READY ||
            pa_stream_get_latency(mCore.mStream, &usec, &negative) < 0 || negative)
            return 0;
        return double(usec) / 1e6;
    }
    int failure() const override { return mCore.mFailure.load(); }

    // Main loop thread.
    static void writeCallback(pa_stream* stream, size_t bytes, void* userdata)
    {
        auto* self = static_cast<PulsePlaybackStream*>(userdata);
        // libpulse may hand out a smaller buffer than asked for, so the request is filled in
        // rounds: with 9600 bytes wanted and 4096 given, 1024 frames are written and 5504 bytes
        // remain. The stream is mono, so one float is one frame.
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

    PulseStream mCore;
    WBPlaybackCallback mCallback;
};

pa_proplist* streamProperties(const char* role)
{
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, role);
    return properties;
}

// Devices appear or go, or the server's defaults change.
bool changesDevices(pa_subscription_event_type_t event)
{
    // The event packs both parts into one number: 0x21 is a source (1) that was removed (0x20) and
    // counts, 0x11 is a source that merely changed and does not. 0x17, a change of the server
    // itself, counts because the defaults belong to it.
    const unsigned facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const unsigned type = event & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER)
        return true;
    return (facility == PA_SUBSCRIPTION_EVENT_SOURCE || facility == PA_SUBSCRIPTION_EVENT_SINK) &&
           type != PA_SUBSCRIPTION_EVENT_CHANGE;
}

} // namespace

// The process-wide backend and the thread that makes and connects it ahead; the thread is
// joined first at exit (a quit during start-up), then the backend goes.
struct WBPulseBackend::SharedBackend
{
    // Members are destroyed in reverse order, so ahead goes first, and a future from std::async
    // waits in its destructor for its thread. Declared after ahead, the backend could be destroyed
    // while that thread still uses it.
    std::unique_ptr<WBPulseBackend> backend;
    std::once_flag made;
    std::future<void> ahead;
};

WBPulseBackend::SharedBackend& WBPulseBackend::sharedBackend()
{
    static SharedBackend shared;
    return shared;
}

WBPulseBackend* WBPulseBackend::shared()
{
    // Destroyed at exit, after every user: the engine and the players are gone by then.
    SharedBackend& shared = sharedBackend();
    // The thread of connectAhead() and a first caller may arrive together; the later one waits
    // here and gets the same backend.
    std::call_once(shared.made, [&shared] { shared.backend.reset(new WBPulseBackend); });
    return shared.backend.get();
}

void WBPulseBackend::connectAhead()
{
    // The backend itself is made on that thread: making it loads libpulse.
    SharedBackend& shared = sharedBackend();
    // The future stays valid once set, so a second call starts nothing. The test and the
    // assignment are not locked: calls have to come from one thread.
    if (!shared.ahead.valid())
        shared.ahead = std::async(std::launch::async, [] {
            std::vector<WBAudioDevice> devices;
            WBPulseBackend* backend = WBPulseBackend::shared();
            backend->deviceList(&devices);
            // The recorder asks for the defaults next; the answer stands until a change.
            backend->defaultSourceUid();
        });
}

std::unique_ptr<WBPulseBackend> WBPulseBackend::connect()
{
    std::unique_ptr<WBPulseBackend> backend(new WBPulseBackend);
    if (backend->ensureConnected() != 0)
        return nullptr;
    return backend;
}

WBPulseBackend::WBPulseBackend()
{
    // Without libpulse there is no main loop, and every call fails as without a server.
    if (!WBPulse::load())
        return;
    mMainloop = pa_threaded_mainloop_new();
    // A loop that cannot start is freed, so a non-null mMainloop means a running thread; the other
    // methods test only the pointer.
    if (mMainloop && pa_threaded_mainloop_start(mMainloop) < 0) {
        pa_threaded_mainloop_free(mMainloop);
        mMainloop = nullptr;
    }
}

WBPulseBackend::~WBPulseBackend()
{
    if (!mMainloop)
        return;
    // Stopped without the lock, since this joins the thread, which needs the lock to finish. No
    // callback can run afterwards, so the context is dropped without locking, despite that
    // method's name.
    pa_threaded_mainloop_stop(mMainloop);
    p_dropContextLocked();
    pa_threaded_mainloop_free(mMainloop);
}

int WBPulseBackend::ensureConnected()
{
    if (!mMainloop)
        return -PA_ERR_INTERNAL;
    MainloopLock lock(mMainloop);
    return p_connectLocked();
}

void WBPulseBackend::p_contextStateCallback(pa_context*, void* userdata)
{
    // Streams of a lost connection fail on their own (PulseStream::stateCallback); waiters
    // look at the new state.
    pa_threaded_mainloop_signal(static_cast<WBPulseBackend*>(userdata)->mMainloop, 0);
}

void WBPulseBackend::p_dropContextLocked()
{
    if (!mContext)
        return;
    // Cleared first, because disconnecting changes the context's state and would call back into
    // the backend.
    pa_context_set_state_callback(mContext, nullptr, nullptr);
    pa_context_set_subscribe_callback(mContext, nullptr, nullptr);
    pa_context_disconnect(mContext);
    // Streams still open keep their own reference to the context they were made on.
    pa_context_unref(mContext);
    mContext = nullptr;
}

// Returns 0 with mContext ready, or a negative code. It is called locked, but each wait gives the
// lock up, so another thread may replace mContext meanwhile and its state must be read again after
// every wait.
int WBPulseBackend::p_connectLocked()
{
    for (;;) {
        // Another thread may be connecting: wait for its outcome.
        while (contextIsGood(mContext) && pa_context_get_state(mContext) != PA_CONTEXT_READY)
            pa_threaded_mainloop_wait(mMainloop);
        if (mContext && pa_context_get_state(mContext) == PA_CONTEXT_READY)
            return 0;

        // What is left here is no context or a dead one. A pa_context cannot be connected a second
        // time, so a new one is made.
        p_dropContextLocked();
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Warblet");
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "org.warblet.Warblet");
        mContext = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(mMainloop), "Warblet",
                                                properties);
        pa_proplist_free(properties);
        if (!mContext)
            return -PA_ERR_INTERNAL;
        // Say this thread makes context 3 and sleeps; it fails, and another thread wakes first,
        // drops it and makes context 4. The loop below then finds 3 != 4 before it looks at
        // mContext, and this thread goes round again to wait for the new one.
        const unsigned generation = ++mGeneration;
        pa_context_set_state_callback(mContext, p_contextStateCallback, this);
        // The null name means the default server, and the flag keeps libpulse from starting one
        // that is not running.
        if (pa_context_connect(mContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return contextError(mContext);
        while (generation == mGeneration && contextIsGood(mContext) &&
               pa_context_get_state(mContext) != PA_CONTEXT_READY)
            pa_threaded_mainloop_wait(mMainloop);
        // Replaced meanwhile by another thread's connection: wait for that one.
        if (generation != mGeneration)
            continue;
        if (pa_context_get_state(mContext) != PA_CONTEXT_READY)
            return contextError(mContext);

        pa_context_set_subscribe_callback(
            mContext,
            [](pa_context*, pa_subscription_event_type_t event, uint32_t, void* userdata) {
                auto* backend = static_cast<WBPulseBackend*>(userdata);
                // Any change, also of a name, makes the next listing ask the server again.
                backend->mListedGeneration = 0;
                backend->mDefaultsGeneration = 0;
                if (changesDevices(event))
                    backend->p_notifyObserversLocked();
            },
            this);
        if (pa_operation* operation = pa_context_subscribe(
                mContext,
                pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SINK |
                                       PA_SUBSCRIPTION_MASK_SERVER),
                nullptr, nullptr))
            pa_operation_unref(operation);
        // A server reached again may have other devices than the one lost.
        if (mWasConnected)
            p_notifyObserversLocked();
        mWasConnected = true;
        return 0;
    }
}

// Sleeps until a callback sets done; both sides hold the lock, so a plain bool will do. False
// means that the answer will not come: the connection was lost or another thread replaced it. done
// is tested first, so an answer that arrived before the loss still counts.
bool WBPulseBackend::p_waitFor(unsigned generation, const bool& done)
{
    while (!done) {
        if (generation != mGeneration || !contextIsGood(mContext))
            return false;
        pa_threaded_mainloop_wait(mMainloop);
    }
    return true;
}

int WBPulseBackend::p_lastErrorLocked() const
{
    // When a wait ended because the context was replaced, the new one may be good and holds no
    // error of the old one, so the loss is reported as a terminated connection.
    if (contextIsGood(mContext))
        return -PA_ERR_CONNECTIONTERMINATED;
    return contextError(mContext);
}

// Runs the observers under the lock, on the main loop's thread for a server event or on the
// connecting thread after a reconnection. An observer must not add or remove observers, which
// would upset this loop, nor make backend calls that take the lock, which is forbidden on the main
// loop's thread.
void WBPulseBackend::p_notifyObserversLocked()
{
    for (const auto& [key, observer] : mObservers)
        observer();
}

int WBPulseBackend::addDevicesObserver(WBDevicesObserver observer)
{
    if (!mMainloop)
        return 0;
    MainloopLock lock(mMainloop);
    const int key = mNextObserverKey++;
    mObservers.emplace(key, std::move(observer));
    return key;
}

void WBPulseBackend::removeDevicesObserver(int key)
{
    if (!mMainloop)
        return;
    // The lock waits out a running notification, so the observer is not called once this has
    // returned. An unknown key is ignored.
    MainloopLock lock(mMainloop);
    mObservers.erase(key);
}

QString WBPulseBackend::errorString(int error) const
{
    // pa_strerror() itself comes from libpulse, so without the library the reason for the failed
    // load is the answer to every code.
    if (QString reason; !WBPulse::load(&reason))
        return reason;
    return QString::fromUtf8(pa_strerror(error < 0 ? -error : error));
}

namespace {

struct DeviceQuery
{
    pa_threaded_mainloop* loop;
    std::vector<WBAudioDevice>* devices;
    // When set, sourceInfoCallback() adds one entry for each device, so both vectors share their
    // indexes.
    std::vector<int>* channels = nullptr;
    bool done = false;
};

// Takes a void pointer so that source and sink ports both fit. A device without an active port, or
// with a port of unknown state, counts as available.
bool portIsUnavailable(const void* port, int available)
{
    return port && available == PA_PORT_AVAILABLE_NO;
}

void sourceInfoCallback(pa_context*, const pa_source_info* info, int eol, void* userdata)
{
    auto* query = static_cast<DeviceQuery*>(userdata);
    // libpulse calls once for each source and once more at the end, with eol above 0, or below 0
    // on an error. Both endings set done. A name that matches no source ends with nothing added,
    // which openCapture() reports as -PA_ERR_NOENTITY.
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
    // Without info the question failed: the names stay empty, but done is still set so that the
    // asker wakes.
    if (info) {
        query->source =
            QString::fromUtf8(info->default_source_name ? info->default_source_name : "");
        query->sink = QString::fromUtf8(info->default_sink_name ? info->default_sink_name : "");
    }
    query->done = true;
    pa_threaded_mainloop_signal(query->loop, 0);
}

} // namespace

int WBPulseBackend::deviceList(std::vector<WBAudioDevice>* devices)
{
    devices->clear();
    if (!mMainloop)
        return -PA_ERR_INTERNAL;
    MainloopLock lock(mMainloop);
    if (const int error = p_connectLocked())
        return error;
    // Both questions are tied to this generation, so sources and sinks come from the same
    // connection: if the context was replaced in between, the second wait gives up at once.
    const unsigned generation = mGeneration;
    if (mListedGeneration == generation) {
        *devices = mListedDevices;
        return 0;
    }
    DeviceQuery sources{mMainloop, devices};
    pa_operation* operation =
        pa_context_get_source_info_list(mContext, sourceInfoCallback, &sources);
    // An answer that is no longer awaited must not reach the query on this stack.
    const auto finish = [](pa_operation* operation, bool done) {
        if (!operation)
            return;
        if (!done)
            pa_operation_cancel(operation);
        pa_operation_unref(operation);
    };
    const bool listed = operation && p_waitFor(generation, sources.done);
    finish(operation, listed);
    bool finished = false;
    if (listed) {
        DeviceQuery sinks{mMainloop, devices};
        operation = pa_context_get_sink_info_list(mContext, sinkInfoCallback, &sinks);
        finished = operation && p_waitFor(generation, sinks.done);
        finish(operation, finished);
    }
    if (finished) {
        // Asked for after the subscription, so any later change is told.
        mListedDevices = *devices;
        mListedGeneration = generation;
        return 0;
    }
    // A listing cut short gives no devices, never a part of them.
    devices->clear();
    return p_lastErrorLocked();
}

QString WBPulseBackend::p_serverDefault(bool source)
{
    if (!mMainloop)
        return QString();
    MainloopLock lock(mMainloop);
    if (p_connectLocked() != 0)
        return QString();
    p_serverDefaultsLocked();
    // The copy is made before the lock is released, as another thread may rewrite the field
    // afterwards.
    return source ? mDefaultSource : mDefaultSink;
}

// Needs the lock and a ready context. One question answers both names, so after the source was
// asked for, the sink comes from the cache until the next change.
void WBPulseBackend::p_serverDefaultsLocked()
{
    const unsigned generation = mGeneration;
    if (mDefaultsGeneration == generation)
        return;
    ServerQuery query{mMainloop, {}, {}};
    pa_operation* operation = pa_context_get_server_info(mContext, serverInfoCallback, &query);
    const bool answered = operation && p_waitFor(generation, query.done);
    if (operation) {
        if (!answered)
            pa_operation_cancel(operation);
        pa_operation_unref(operation);
    }
    mDefaultSource = query.source;
    mDefaultSink = query.sink;
    // Asked for after the subscription, so any later change is told; an unanswered question
    // is asked again.
    mDefaultsGeneration = answered ? generation : 0;
}

QString WBPulseBackend::defaultSourceUid()
{
    return p_serverDefault(true);
}

QString WBPulseBackend::defaultSinkUid()
{
    return p_serverDefault(false);
}

std::unique_ptr<WBCaptureStream> WBPulseBackend::openCapture(const QString& sourceUid,
                                                             int sampleRate,
                                                             WBCaptureCallback callback, int* error)
{
    const QByteArray name = sourceUid.toUtf8();
    if (!mMainloop) {
        *error = -PA_ERR_INTERNAL;
        return nullptr;
    }
    MainloopLock lock(mMainloop);
    if ((*error = p_connectLocked()) != 0)
        return nullptr;
    // The source's own channel count, so that its first channel can be metered.
    std::vector<WBAudioDevice> found;
    std::vector<int> channels;
    DeviceQuery query{mMainloop, &found, &channels};
    pa_operation* operation =
        pa_context_get_source_info_by_name(mContext, name.constData(), sourceInfoCallback, &query);
    const bool answered = operation && p_waitFor(mGeneration, query.done);
    if (operation)
        pa_operation_unref(operation);
    if (!answered || channels.empty()) {
        *error = answered ? -PA_ERR_NOENTITY : p_lastErrorLocked();
        return nullptr;
    }
    // The count goes into the stream's format and into the frame arithmetic of readCallback(), and
    // the two must agree. A source with 2 channels is recorded with 2, one with 12 with 8.
    const int channelCount = std::clamp(channels.front(), 1, 8);
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(sampleRate), uint8_t(channelCount)};
    pa_proplist* properties = streamProperties("production");
    pa_stream* stream =
        pa_stream_new_with_proplist(mContext, "Recording", &spec, nullptr, properties);
    pa_proplist_free(properties);
    if (!stream) {
        *error = contextError(mContext);
        return nullptr;
    }
    // Once mStream is set, this object owns the stream, and a failed connection closes it through
    // the destructor, which takes the lock a second time.
    auto capture =
        std::make_unique<PulseCaptureStream>(mMainloop, std::move(callback), channelCount);
    capture->mCore.mStream = stream;
    // The state callback gets the core, the other two the whole object, each matching the cast in
    // its callback. The compiler cannot catch a mix-up, as userdata is a void pointer.
    pa_stream_set_state_callback(stream, PulseStream::stateCallback, &capture->mCore);
    pa_stream_set_read_callback(stream, PulseCaptureStream::readCallback, capture.get());
    pa_stream_set_overflow_callback(stream, PulseCaptureStream::overflowCallback, capture.get());
    pa_buffer_attr attributes;
    attributes.maxlength = uint32_t(-1);
    attributes.tlength = uint32_t(-1);
    attributes.prebuf = uint32_t(-1);
    attributes.minreq = uint32_t(-1);
    // Asks for fragments of 20 ms: at 48000 in stereo 960 frames of 8 bytes, so 7680 bytes. The
    // fields set to uint32_t(-1) leave the choice to the server.
    attributes.fragsize = uint32_t(pa_usec_to_bytes(20 * PA_USEC_PER_MSEC, &spec));
    // A source that goes away kills the stream rather than moving it to another device.
    if (pa_stream_connect_record(
            stream, name.constData(), &attributes,
            pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE)) < 0 ||
        !capture->mCore.waitUntilReady()) {
        *error = contextError(mContext);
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
    if (!mMainloop) {
        *error = -PA_ERR_INTERNAL;
        return nullptr;
    }
    MainloopLock lock(mMainloop);
    if ((*error = p_connectLocked()) != 0)
        return nullptr;
    // One channel, whatever the sink has: writeCallback() counts one float as a frame, and the
    // server maps the signal to the sink's channels.
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(sampleRate), 1};
    pa_proplist* properties = streamProperties("music");
    pa_stream* stream =
        pa_stream_new_with_proplist(mContext, "Playback", &spec, nullptr, properties);
    pa_proplist_free(properties);
    if (!stream) {
        *error = contextError(mContext);
        return nullptr;
    }
    // The callback may be asked for samples before this method returns, since waitUntilReady()
    // gives up the lock, so whatever it uses must be ready before the call. It runs with the lock
    // held and must not call latency() or the backend.
    auto playback = std::make_unique<PulsePlaybackStream>(mMainloop, std::move(callback));
    playback->mCore.mStream = stream;
    pa_stream_set_state_callback(stream, PulseStream::stateCallback, &playback->mCore);
    pa_stream_set_write_callback(stream, PulsePlaybackStream::writeCallback, playback.get());
    pa_buffer_attr attributes;
    attributes.maxlength = uint32_t(-1);
    // Aims at 50 ms of buffered sound: at 48000 in mono 2400 frames, so 9600 bytes.
    attributes.tlength = uint32_t(pa_usec_to_bytes(50 * PA_USEC_PER_MSEC, &spec));
    attributes.prebuf = uint32_t(-1);
    attributes.minreq = uint32_t(-1);
    attributes.fragsize = uint32_t(-1);
    // An empty uid becomes a null name, which lets the server choose the sink. Unlike a recording,
    // this stream may be moved to another device. The two timing flags keep the figures that
    // latency() reads up to date.
    if (pa_stream_connect_playback(stream, name.isEmpty() ? nullptr : name.constData(), &attributes,
                                   pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY |
                                                     PA_STREAM_INTERPOLATE_TIMING |
                                                     PA_STREAM_AUTO_TIMING_UPDATE),
                                   nullptr, nullptr) < 0 ||
        !playback->mCore.waitUntilReady()) {
        *error = contextError(mContext);
        return nullptr;
    }
    *error = 0;
    return playback;
}
