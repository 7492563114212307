// The PulseAudio backend against the test environment's server.

#include "WBPulseBackend.h"
#include "WBCaptureSession.h"
#include "WBTestSoundServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Waits up to the time for the condition, polling as the engine's timers do.
template <typename Condition> bool waitFor(Condition condition, int milliseconds = 10000)
{
    // The steady clock keeps the limit right even when the system time is changed.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Asked once more after the loop, so a condition that came true during the last sleep still
    // counts. A condition that ended the loop is therefore asked twice and must hold both times.
    return condition();
}

double secondsSince(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

class WBPulseBackendTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Without the variable the PulseAudio client would look for the user's own server, whose
        // devices are not the ones expected here. A fatal failure in SetUp keeps the test body
        // from running.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("PULSE_SERVER")) << "run inside scripts/test-env";
        backend = WBPulseBackend::connect();
        ASSERT_NE(backend, nullptr);
    }
    std::unique_ptr<WBPulseBackend> backend;
};

// Points into the given vector, so it holds only until that vector changes or goes; null when no
// device has the uid.
const WBAudioDevice* find(const std::vector<WBAudioDevice>& devices, const QString& uid)
{
    auto it = std::find_if(devices.begin(), devices.end(),
                           [&](const WBAudioDevice& device) { return device.uid == uid; });
    return it == devices.end() ? nullptr : &*it;
}
} // namespace

TEST_F(WBPulseBackendTest, ListsSourcesAndSinksByNameWithTheirDescriptions)
{
    std::vector<WBAudioDevice> devices;
    ASSERT_EQ(backend->deviceList(&devices), 0);
    const WBAudioDevice* mic = find(devices, "mic");
    ASSERT_NE(mic, nullptr);
    EXPECT_EQ(mic->name, "TestMic");
    EXPECT_TRUE(mic->canRecord);
    EXPECT_FALSE(mic->canPreview);
    EXPECT_TRUE(mic->isAlive);
    const WBAudioDevice* sink = find(devices, "nullsink");
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(sink->name, "NullSink");
    EXPECT_FALSE(sink->canRecord);
    EXPECT_TRUE(sink->canPreview);
    ASSERT_NE(find(devices, "sine"), nullptr);
    // Monitors only echo sinks and are not listed.
    EXPECT_EQ(find(devices, "nullsink.monitor"), nullptr);
    EXPECT_EQ(backend->defaultSourceUid(), "sine");
    EXPECT_EQ(backend->defaultSinkUid(), "nullsink");
}

TEST_F(WBPulseBackendTest, NoServerMeansNoConnection)
{
    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse/native");
    // EXPECT and not ASSERT, so that the variable is put back below even on a failure; later tests
    // in this process connect by it.
    EXPECT_EQ(WBPulseBackend::connect(), nullptr);
    qputenv("PULSE_SERVER", saved);
}

TEST_F(WBPulseBackendTest, CaptureDeliversTheMicrophoneInRealTime)
{
    // Atomic because the callback counts on another thread while this one sleeps in waitFor.
    std::atomic<std::size_t> frames{0};
    int error = 0;
    auto stream = backend->openCapture(
        "mic", 22050,
        [&](const float*, std::size_t count, int channels) {
            EXPECT_EQ(channels, 1);
            frames += count;
        },
        &error);
    ASSERT_NE(stream, nullptr) << backend->errorString(error).toStdString();
    // A second of sound, once it flows, takes a second to arrive.
    ASSERT_TRUE(waitFor([&] { return frames.load() > 0; }));
    // Counting starts once sound flows, so the time the stream needs to get going is left out.
    const std::size_t first = frames.load();
    const auto from = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor([&] { return frames.load() >= first + 22050; }));
    const double took = secondsSince(from);
    stream.reset();
    // At 22050 Hz the 22050 frames last one second. The margin covers delivery in blocks and the
    // 10 ms polling step.
    EXPECT_NEAR(took, 1.0, 0.15);
}

TEST_F(WBPulseBackendTest, MissingSourceIsAnError)
{
    int error = 0;
    EXPECT_EQ(backend->openCapture(
                  "no-such-source", 22050, [](const float*, std::size_t, int) {}, &error),
              nullptr);
    // Errors are negative numbers, and errorString has a text for them.
    EXPECT_LT(error, 0);
    EXPECT_FALSE(backend->errorString(error).isEmpty());
}

TEST_F(WBPulseBackendTest, SessionOnTheSineSourceMetersItsLevel)
{
    WBCaptureSession session(*backend);
    ASSERT_EQ(session.start("sine"), 0);
    float average = 0, peak = 0;
    bool measured = false;
    // The sine source delivers in bursts of up to 2 s.
    measured = waitFor([&] { return session.meter().read(&average, &peak); });
    ASSERT_TRUE(measured);
    // The levels of a sine at half scale: 0.5 / sqrt(2) is -9.03 dB and 0.5 is -6.02 dB.
    EXPECT_NEAR(average, -9.03, 0.3);
    EXPECT_NEAR(peak, -6.02, 0.3);
}

TEST_F(WBPulseBackendTest, PlaybackIsPulledInRealTime)
{
    std::atomic<std::size_t> frames{0};
    int error = 0;
    auto stream = backend->openPlayback(
        "nullsink", 22050,
        [&](float* out, std::size_t count) {
            // The callback has to fill all of the buffer it is given; silence is enough, as only
            // the pace is measured.
            std::fill(out, out + count, 0.0f);
            frames += count;
        },
        &error);
    ASSERT_NE(stream, nullptr) << backend->errorString(error).toStdString();
    // The server first fills the stream's buffer of 50 ms at once; past twice that, a second
    // of sound takes a second to be pulled.
    ASSERT_TRUE(waitFor([&] { return frames.load() > 2205; }));
    // Taken after the first fill; those frames come faster than real time and would make the
    // second look too short.
    const std::size_t early = frames.load();
    const auto from = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor([&] { return frames.load() >= early + 22050; }));
    const double took = secondsSince(from);
    stream.reset();
    EXPECT_NEAR(took, 1.0, 0.15);
}

// A server of its own, which the test stops and starts again.
class WBPulseBackendLossTest : public testing::Test
{
protected:
    // The server has to be up first, as connect gives null when it finds none.
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        backend = WBPulseBackend::connect();
        ASSERT_NE(backend, nullptr);
    }

    // The counter is written from the callback, so it must outlive the returned stream. ASSERT
    // cannot be used in a function that returns a value, so callers check for null themselves.
    std::unique_ptr<WBCaptureStream> openCapture(const QString& source,
                                                 std::atomic<std::size_t>* frames)
    {
        int error = 0;
        auto stream = backend->openCapture(
            source, 22050, [frames](const float*, std::size_t count, int) { *frames += count; },
            &error);
        EXPECT_NE(stream, nullptr) << backend->errorString(error).toStdString();
        return stream;
    }

    WBTestSoundServer server;
    // Declared after the server and so destroyed before it: the backend closes while its server
    // still stands.
    std::unique_ptr<WBPulseBackend> backend;
};

TEST_F(WBPulseBackendLossTest, LostServerFailsEveryStreamAndTheNextCallConnectsAgain)
{
    std::atomic<int> told{0};
    const int key = backend->addDevicesObserver([&] { ++told; });
    std::atomic<std::size_t> captured{0};
    auto capture = openCapture("mic", &captured);
    ASSERT_NE(capture, nullptr);
    int error = 0;
    auto playback = backend->openPlayback(
        "nullsink", 22050, [](float* out, std::size_t count) { std::fill(out, out + count, 0.0f); },
        &error);
    ASSERT_NE(playback, nullptr);
    // 2205 frames are 100 ms of sound, enough to know that the stream really runs before the
    // server is stopped.
    ASSERT_TRUE(waitFor([&] { return captured.load() > 2205; }));
    EXPECT_EQ(capture->failure(), 0);
    EXPECT_EQ(playback->failure(), 0);

    ASSERT_TRUE(server.stop());
    // The loss reaches the streams some time after the stop, and each reports its own failure, so
    // both are waited for.
    ASSERT_TRUE(waitFor([&] { return capture->failure() != 0 && playback->failure() != 0; }));
    EXPECT_FALSE(backend->errorString(capture->failure()).isEmpty());
    // Nothing is delivered after the failure.
    const std::size_t atFailure = captured.load();
    // A span in which a delivery would show.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(captured.load(), atFailure);
    // While the server is away, calls fail at once.
    std::vector<WBAudioDevice> devices;
    // The list fails with a negative error and leaves the vector empty, and the default source is
    // an empty name.
    EXPECT_LT(backend->deviceList(&devices), 0);
    EXPECT_TRUE(devices.empty());
    EXPECT_EQ(backend->defaultSourceUid(), QString());

    ASSERT_TRUE(server.start());
    const int toldBefore = told.load();
    ASSERT_EQ(backend->deviceList(&devices), 0);
    EXPECT_FALSE(devices.empty());
    // Checked without a wait: the call that connects again must have told the observers by the
    // time it returns.
    EXPECT_GT(told.load(), toldBefore);
    std::atomic<std::size_t> again{0};
    auto second = openCapture("mic", &again);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(waitFor([&] { return again.load() > 2205; }));
    EXPECT_EQ(second->failure(), 0);
    // The streams of the lost connection close after the new one stands.
    capture.reset();
    playback.reset();
    // Closing streams of the old connection must not disturb a stream on the new one.
    EXPECT_EQ(second->failure(), 0);
    // The backend is a fixture member and outlives this test's locals, so the observer goes before
    // the counter it refers to.
    backend->removeDevicesObserver(key);
}

TEST_F(WBPulseBackendLossTest, CaptureFailsWhenItsSourceGoesAndObserversHearOfDevices)
{
    std::atomic<int> told{0};
    const int key = backend->addDevicesObserver([&] { ++told; });
    std::atomic<std::size_t> captured{0};
    auto capture = openCapture("mic", &captured);
    ASSERT_NE(capture, nullptr);
    // The microphone is a remapped source, so unloading that module takes it away while the server
    // and the connection stay.
    ASSERT_TRUE(server.pactl({"unload-module", "module-remap-source"}));
    ASSERT_TRUE(waitFor([&] { return capture->failure() != 0; }));
    EXPECT_TRUE(waitFor([&] { return told.load() > 0; }));
    std::vector<WBAudioDevice> devices;
    ASSERT_EQ(backend->deviceList(&devices), 0);
    EXPECT_EQ(find(devices, "mic"), nullptr);

    // Cleared so that the next count comes from the new sink and not from the lost microphone.
    told = 0;
    ASSERT_TRUE(server.pactl({"load-module", "module-null-sink", "sink_name=extra"}));
    EXPECT_TRUE(waitFor([&] { return told.load() > 0; }));
    ASSERT_EQ(backend->deviceList(&devices), 0);
    EXPECT_NE(find(devices, "extra"), nullptr);

    // Once removed, the observer hears nothing more.
    backend->removeDevicesObserver(key);
    told = 0;
    ASSERT_TRUE(server.pactl({"load-module", "module-null-sink", "sink_name=more"}));
    // Seeing the new sink in the list shows that the change has reached the backend. Only then
    // does a count of zero mean that the observer is gone and not merely that the news is late.
    ASSERT_TRUE(waitFor(
        [&] { return backend->deviceList(&devices) == 0 && find(devices, "more") != nullptr; }));
    EXPECT_EQ(told.load(), 0);
}

TEST_F(WBPulseBackendLossTest, SharedBackendIsOneObjectThatOutlivesALostServer)
{
    WBPulseBackend* shared = WBPulseBackend::shared();
    ASSERT_NE(shared, nullptr);
    ASSERT_EQ(shared->ensureConnected(), 0);
    ASSERT_TRUE(server.stop());
    EXPECT_EQ(WBPulseBackend::shared(), shared);
    // The loss is noticed a little after the stop; until then ensureConnected may still return 0.
    EXPECT_TRUE(waitFor([&] { return shared->ensureConnected() != 0; }));
    ASSERT_TRUE(server.start());
    EXPECT_EQ(WBPulseBackend::shared(), shared);
    // The same object connects again on this call, so a pointer kept from before the loss stays
    // usable.
    EXPECT_EQ(shared->ensureConnected(), 0);
    EXPECT_EQ(shared->defaultSinkUid(), "nullsink");
}
