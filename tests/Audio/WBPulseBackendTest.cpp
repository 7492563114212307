// The PulseAudio backend against the test environment's server.

#include "WBPulseBackend.h"
#include "WBCaptureSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {
class WBPulseBackendTest : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests may use the backend
    // without checking it. Requiring the variable keeps them on the test environment's server,
    // whose devices they expect by name.
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("PULSE_SERVER")) << "run inside scripts/test-env";
        backend = WBPulseBackend::connect();
        ASSERT_NE(backend, nullptr);
    }
    std::unique_ptr<WBPulseBackend> backend;
};

// The result points into the vector and holds only as long as the vector is alive and unchanged;
// nullptr means that no device has this uid.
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
    // The default source is the sine, not the microphone, so tests that need one of them name it.
    EXPECT_EQ(backend->defaultSourceUid(), "sine");
    EXPECT_EQ(backend->defaultSinkUid(), "nullsink");
}

TEST_F(WBPulseBackendTest, NoServerMeansNoConnection)
{
    // The variable belongs to the whole process and SetUp of later tests relies on it, so it is
    // put back. The check in between is an EXPECT because a fatal one would return before that.
    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse/native");
    EXPECT_EQ(WBPulseBackend::connect(), nullptr);
    qputenv("PULSE_SERVER", saved);
}

TEST_F(WBPulseBackendTest, CaptureDeliversTheMicrophoneInRealTime)
{
    // Atomic because the callback may add to it from another thread while this one sleeps.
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
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    stream.reset();
    // The count is read once the stream is gone. One second at 22050 Hz should give 22050 frames;
    // 15 percent is 3307.5, so 18743 to 25357 pass. A source read faster than real time would land
    // far above that.
    EXPECT_NEAR(double(frames.load()), 22050, 22050 * 0.15);
}

TEST_F(WBPulseBackendTest, MissingSourceIsAnError)
{
    int error = 0;
    EXPECT_EQ(backend->openCapture(
                  "no-such-source", 22050, [](const float*, std::size_t, int) {}, &error),
              nullptr);
    // Failure shows in two ways, a null stream and a negative code, and the code can be turned
    // into a text.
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
    for (int i = 0; i < 300 && !measured; ++i) {
        // 300 rounds of 10 ms make about 3 s, longer than one burst; the loop stops at the first
        // reading.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        measured = session.meter().read(&average, &peak);
    }
    ASSERT_TRUE(measured);
    // These are the levels of a sine with a peak of 0.5: 20 log10(0.5) is -6.02 dB, and its RMS of
    // 0.5 / sqrt(2), about 0.354, is -9.03 dB.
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
            // The callback has to fill the buffer it is handed; zeros play as silence.
            std::fill(out, out + count, 0.0f);
            frames += count;
        },
        &error);
    ASSERT_NE(stream, nullptr) << backend->errorString(error).toStdString();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Filling the buffers at the start may pull many frames at once. Counting from 0.5 s on leaves
    // that out, so the difference covers one second of steady playback.
    const std::size_t early = frames.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const std::size_t late = frames.load();
    stream.reset();
    EXPECT_NEAR(double(late - early), 22050, 22050 * 0.15);
}
