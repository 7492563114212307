// The sample ring, the level meter and the capture pipeline on the fake backend.

#include "WBCaptureSession.h"
#include "WBEffectChain.h"
#include "WBFakeAudioBackend.h"
#include "WBLevelMeter.h"
#include "WBSampleRing.h"
#include "WBWaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace {

// Keeps what the encoder thread hands over; the test thread reads it after endWriting, or
// its size at any time.
class CollectingConsumer : public WBSampleConsumer
{
public:
    // A failAfter below zero means no limit; otherwise it is the most samples the vector may hold.
    // The vector stays the caller's and must outlive the writing.
    explicit CollectingConsumer(std::vector<float>* into, int failAfter = -1)
        : mInto(into), mFailAfter(failAfter)
    {
    }
    int write(const float* samples, std::size_t count) override
    {
        // A block that would pass the limit is refused whole: with a limit of 500 and 400 held,
        // another 400 makes 800, so the vector stays at 400.
        if (mFailAfter >= 0 && int(mInto->size() + count) > mFailAfter)
            return -28;
        std::lock_guard<std::mutex> guard(mMutex);
        mInto->insert(mInto->end(), samples, samples + count);
        return 0;
    }
    int finish() override
    {
        finished = true;
        return 0;
    }
    const char* errorText(int) const override { return "No space left on device"; }
    std::size_t size() const
    {
        std::lock_guard<std::mutex> guard(mMutex);
        return mInto->size();
    }
    bool finished = false;

private:
    std::vector<float>* mInto;
    int mFailAfter;
    // Lets a test poll size() while the encoder thread inserts; mutable because size() is const.
    mutable std::mutex mMutex;
};

// Passes the sound through, holding the audio thread inside its first block for a while.
class HoldingUnit : public WBEffectUnit
{
public:
    void process(const float* in, float* out, std::size_t frames) override
    {
        std::copy(in, in + frames, out);
        // Long enough for the stop to come while the block is in.
        if (!entered.exchange(true))
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // Set before the sleep, so a test that sees it true knows the block is still inside process.
    // The exchange gives true from the second block on, and those pass without a wait.
    std::atomic<bool> entered{false};
};

std::vector<WBAudioDevice> devices()
{
    // The microphone only records and the speakers only play, which lets the tests ask for a
    // source that must be refused.
    WBAudioDevice mic{"mic", "Microphone", true, false, true, -1};
    WBAudioDevice speakers{"speakers", "Speakers", false, true, true, -1};
    return {mic, speakers};
}

} // namespace

TEST(WBSampleRing, KeepsOrderAcrossTheWrapAndRefusesWhatDoesNotFit)
{
    // With room for 5, writing 1 to 4 and reading 3 leaves only the 4. Writing 5 to 8 then fills
    // the ring and has to run over its end.
    WBSampleRing ring(5);
    const float first[4] = {1, 2, 3, 4};
    EXPECT_EQ(ring.write(first, 4), 4u);
    float out[5] = {};
    EXPECT_EQ(ring.read(out, 3), 3u);
    const float second[4] = {5, 6, 7, 8};
    EXPECT_EQ(ring.write(second, 4), 4u);
    // The ring already holds 5, so none of this goes in, and the read below must not show a trace
    // of it.
    EXPECT_EQ(ring.write(second, 4), 0u);
    EXPECT_EQ(ring.available(), 5u);
    EXPECT_EQ(ring.read(out, 5), 5u);
    EXPECT_EQ(std::vector<float>(out, out + 5), (std::vector<float>{4, 5, 6, 7, 8}));
}

TEST(WBSampleRing, OneProducerAndOneConsumerThreadLoseNothing)
{
    // Far smaller than the number of values, so the ring wraps many times while both threads use
    // it.
    WBSampleRing ring(64);
    constexpr int kCount = 100000;
    std::thread producer([&] {
        for (int i = 0; i < kCount;) {
            const float value = float(i);
            // A full ring takes nothing and returns 0; i stays, and the same value is tried again.
            // Whole numbers up to 100000 are exact in a float, so the values can be compared with
            // ==.
            if (ring.write(&value, 1) == 1)
                ++i;
        }
    });
    int expected = 0;
    bool inOrder = true;
    while (expected < kCount) {
        float value;
        if (ring.read(&value, 1) == 1)
            inOrder = inOrder && value == float(expected++);
    }
    producer.join();
    EXPECT_TRUE(inOrder);
}

TEST(WBLevelMeter, HalfScaleSineReadsMinusNineAverageAndMinusSixPeak)
{
    WBLevelMeter meter(22050);
    float average = 0, peak = 0;
    EXPECT_FALSE(meter.read(&average, &peak));
    // Two channels: only the first is metered.
    std::vector<float> frames(2 * 22050);
    for (std::size_t i = 0; i < 22050; ++i) {
        // An amplitude of 0.5 has an RMS of 0.5 / sqrt(2), about 0.354, which is -9.03 dB; its
        // peak of 0.5 is -6.02 dB. The second channel at 1.0 would lift both if it were mixed in.
        frames[2 * i] = 0.5f * float(std::sin(2 * M_PI * 440 * double(i) / 22050));
        frames[2 * i + 1] = 1.0f;
    }
    // The count is in frames, not samples: 22050 frames of two channels are 44100 floats.
    meter.add(frames.data(), 22050, 2);
    ASSERT_TRUE(meter.read(&average, &peak));
    EXPECT_NEAR(average, -9.03, 0.05);
    EXPECT_NEAR(peak, -6.02, 0.05);
}

TEST(WBLevelMeter, SilenceAndBadSamplesReadFiniteLevels)
{
    WBLevelMeter meter(22050);
    std::vector<float> frames(2205, 0.0f);
    // One NaN would turn a plain sum of squares into NaN, and pure silence would give a logarithm
    // of minus infinity. The meter has to keep both out of what it reports.
    frames[7] = NAN;
    meter.add(frames.data(), frames.size(), 1);
    float average = 0, peak = 0;
    ASSERT_TRUE(meter.read(&average, &peak));
    EXPECT_TRUE(std::isfinite(average));
    EXPECT_TRUE(std::isfinite(peak));
    EXPECT_LT(average, -150);
    // Back to the state before the first samples, in which read has nothing to give and returns
    // false.
    meter.reset();
    EXPECT_FALSE(meter.read(&average, &peak));
}

TEST(WBCaptureSession, WritesOnlyWhileWritingAndNotPausedAndMonitorsWithTheGain)
{
    WBFakeAudioBackend backend;
    backend.setDevices(devices());
    WBCaptureSession session(backend);
    ASSERT_EQ(session.start("mic"), 0);
    ASSERT_EQ(session.setMonitorDevice("speakers"), 0);
    session.setMonitorGain(0.5f);
    std::vector<float> written;
    backend.deliver(std::vector<float>(100, 0.1f)); // before writing: not recorded
    auto consumer = std::make_unique<CollectingConsumer>(&written);
    // The session takes the consumer over, so a plain pointer is kept. Reading finished after
    // endWriting relies on the session still holding the consumer then.
    CollectingConsumer* watched = consumer.get();
    session.beginWriting(std::move(consumer));
    backend.deliver(std::vector<float>(300, 0.2f));
    session.setPaused(true);
    backend.deliver(std::vector<float>(200, 0.3f));
    session.setPaused(false);
    backend.deliver(std::vector<float>(400, 0.4f));
    EXPECT_EQ(session.endWriting(), 0);
    EXPECT_TRUE(watched->finished);
    // 300 frames before the pause and 400 after it; the 100 before writing and the 200 during the
    // pause are left out.
    ASSERT_EQ(written.size(), 700u);
    EXPECT_FLOAT_EQ(written.front(), 0.2f);
    EXPECT_FLOAT_EQ(written.back(), 0.4f);
    EXPECT_EQ(std::count(written.begin(), written.end(), 0.3f), 0);
    const std::vector<float> heard = backend.pull(10);
    ASSERT_EQ(heard.size(), 10u);
    // The oldest monitored sound is the block of 0.1 from before writing began, at a gain of 0.5.
    // So monitoring does not wait for writing, and the written samples above show that the gain
    // does not reach the take.
    EXPECT_FLOAT_EQ(heard.front(), 0.05f);
    EXPECT_EQ(session.overflowCount(), 0u);
}

TEST(WBCaptureSession, ABlockTheAudioThreadIsOnWhenWritingEndsIsStillWritten)
{
    WBFakeAudioBackend backend;
    backend.setDevices(devices());
    WBCaptureSession session(backend);
    ASSERT_EQ(session.start("mic"), 0);
    auto chain = std::make_unique<WBEffectChain>();
    auto unit = std::make_unique<HoldingUnit>();
    // Kept before the unit moves into the chain and the chain into the session, to watch the audio
    // thread from here.
    const HoldingUnit* holding = unit.get();
    chain->append(std::move(unit));
    session.effects().install(std::move(chain));
    std::vector<float> written;
    session.beginWriting(std::make_unique<CollectingConsumer>(&written));
    // The block arrived while the take was written: the stop waits for it.
    std::thread audio([&backend] { backend.deliver(std::vector<float>(300, 0.2f)); });
    // Without this wait endWriting could come before the block, which would then belong to no
    // take.
    while (!holding->entered.load())
        std::this_thread::yield();
    EXPECT_EQ(session.endWriting(), 0);
    audio.join();
    EXPECT_EQ(written.size(), 300u);
    EXPECT_EQ(session.writtenFrameCount(), 300u);
    // What arrives after the stop belongs to no take.
    backend.deliver(std::vector<float>(100, 0.3f));
    EXPECT_EQ(written.size(), 300u);
}

TEST(WBCaptureSession, WriterFailureIsKeptAndNothingMoreIsWritten)
{
    WBFakeAudioBackend backend;
    backend.setDevices(devices());
    WBCaptureSession session(backend);
    ASSERT_EQ(session.start("mic"), 0);
    std::vector<float> written;
    auto consumer = std::make_unique<CollectingConsumer>(&written, 500);
    const CollectingConsumer* watched = consumer.get();
    session.beginWriting(std::move(consumer));
    backend.deliver(std::vector<float>(400, 0.2f));
    // Both blocks could otherwise reach the consumer as one write of 800, which is refused whole
    // and would leave nothing written.
    ASSERT_TRUE(WBWaitUntil([&] { return watched->size() >= 400; }));
    backend.deliver(std::vector<float>(400, 0.2f));
    ASSERT_TRUE(WBWaitUntil([&] { return session.writerError() != 0; }));
    EXPECT_EQ(session.writerError(), -28);
    EXPECT_EQ(session.writerErrorText(), "No space left on device");
    // Ending the take gives back the kept error, not 0, so a caller that never polled writerError
    // still learns of it.
    EXPECT_EQ(session.endWriting(), -28);
    EXPECT_EQ(written.size(), 400u);
}

TEST(WBCaptureSession, SourceThatCannotRecordFailsToStart)
{
    WBFakeAudioBackend backend;
    backend.setDevices(devices());
    WBCaptureSession session(backend);
    EXPECT_EQ(session.start("speakers"), WBFakeAudioBackend::kErrorNoEntity);
    EXPECT_FALSE(session.isRunning());
    // Fails one opening only: the first start after it is refused and the next one succeeds.
    backend.failNextCapture(WBFakeAudioBackend::kErrorRefused);
    EXPECT_EQ(session.start("mic"), WBFakeAudioBackend::kErrorRefused);
    EXPECT_EQ(session.start("mic"), 0);
}

TEST(WBCaptureSession, StreamFailuresAreReadOnTheOwnersThreadAndTheNextStartReconnects)
{
    WBFakeAudioBackend backend;
    backend.setDevices(devices());
    WBCaptureSession session(backend);
    ASSERT_EQ(session.start("mic"), 0);
    ASSERT_EQ(session.setMonitorDevice("speakers"), 0);
    EXPECT_EQ(session.captureFailure(), 0);
    // Capture and monitor share one connection.
    EXPECT_EQ(backend.connectionCount(), 1);

    // One stream fails: the other goes on.
    ASSERT_TRUE(backend.failPlayback(WBFakeAudioBackend::kErrorKilled));
    EXPECT_EQ(session.monitorFailure(), WBFakeAudioBackend::kErrorKilled);
    EXPECT_EQ(session.captureFailure(), 0);
    EXPECT_TRUE(backend.deliver(std::vector<float>(10, 0.1f)));

    // The server is lost: every stream fails and delivers nothing more; while it is away
    // nothing opens.
    backend.dropConnection(false);
    EXPECT_EQ(session.captureFailure(), WBFakeAudioBackend::kErrorConnectionLost);
    EXPECT_FALSE(backend.deliver(std::vector<float>(10, 0.1f)));
    EXPECT_EQ(session.start("mic"), WBFakeAudioBackend::kErrorNoServer);
    EXPECT_FALSE(session.isRunning());
    // The failed start has dropped the old stream, and the connection loss read above goes with
    // it.
    EXPECT_EQ(session.captureFailure(), 0);

    backend.setReachable(true);
    ASSERT_EQ(session.start("mic"), 0);
    // One connection from before the loss and one now; the attempt while the server was away does
    // not count.
    EXPECT_EQ(backend.connectionCount(), 2);
    EXPECT_EQ(session.captureFailure(), 0);
    // The lost stream is closed and not left open beside the new one.
    EXPECT_EQ(backend.openCaptureCount(), 1);
}

TEST(WBCaptureSession, SourceThatGoesAwayKillsItsStreamAndTellsTheObservers)
{
    WBFakeAudioBackend backend;
    backend.setDevices(devices());
    int told = 0;
    const int key = backend.addDevicesObserver([&] { ++told; });
    WBCaptureSession session(backend);
    ASSERT_EQ(session.start("mic"), 0);
    backend.removeDevice("mic");
    EXPECT_EQ(session.captureFailure(), WBFakeAudioBackend::kErrorKilled);
    // Only the removal is counted: the devices were first set before the observer was added.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(session.start("mic"), WBFakeAudioBackend::kErrorNoEntity);
    backend.removeDevicesObserver(key);
    backend.setDevices(devices());
    EXPECT_EQ(told, 1);
}
