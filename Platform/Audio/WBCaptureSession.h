#pragma once

#include "WBAudioBackend.h"
#include "WBEffectChainSlot.h"
#include "WBLevelMeter.h"
#include "WBSampleConsumer.h"
#include "WBSampleRing.h"

#include <QString>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// Capture from one source at 22050 Hz: on the audio thread the first channel is metered,
// the frames are mixed to mono, run through the effect chain, handed to the monitoring
// device and, while writing and not paused, queued for the encoder thread, which gives them
// to the consumer.
// Three threads meet here: the owner's (the main thread), which calls every public method; the
// backend's audio thread, which runs capture() and the monitor's callback; and the encoder
// thread ("wb-encoder"), which runs encode(). They share only the rings and atomics.
class WBCaptureSession
{
public:
    static constexpr int kSampleRate = 22050;

    // Main thread. The backend must outlive the session.
    explicit WBCaptureSession(WBAudioBackend& backend);
    // Main thread: stops everything; no audio or encoder thread runs afterwards.
    ~WBCaptureSession();
    WBCaptureSession(const WBCaptureSession&) = delete;
    WBCaptureSession& operator=(const WBCaptureSession&) = delete;

    // Main thread: opens the capture stream; 0 or the backend's error.
    int start(const QString& sourceUid);
    // Main thread: ends writing (see endWriting) and closes every stream.
    void stop();
    // Main thread: a capture stream is open (it may have failed since).
    bool isRunning() const { return mCapture != nullptr; }
    // Main thread.
    QString source() const { return mSource; }
    // Main thread: 0 while the capture stream runs, else the backend's error once it failed
    // (its source went, or the server was lost); 0 without a stream.
    int captureFailure() const { return mCapture ? mCapture->failure() : 0; }

    // Main thread: monitoring on the sink (none when empty); 0 or the backend's error.
    int setMonitorDevice(const QString& sinkUid);
    // Main thread.
    QString monitorDevice() const { return mMonitorSink; }
    // Main thread: as captureFailure, for the monitoring stream.
    int monitorFailure() const { return mMonitor ? mMonitor->failure() : 0; }
    // Any thread: the gain is read by the audio thread at every block.
    void setMonitorGain(float gain) { mMonitorGain.store(gain); }
    float monitorGain() const { return mMonitorGain.load(); }

    // Main thread: starts the encoder thread on the consumer.
    void beginWriting(std::unique_ptr<WBSampleConsumer> consumer);
    // Main thread: gives the consumer every frame captured before the call and what is
    // queued, completes it and ends the thread; 0 or the consumer's first error.
    int endWriting();
    // Main thread, after endWriting: frames the consumer was given.
    std::size_t writtenFrameCount() const { return mWrittenFrames.load(); }
    // Main thread.
    bool isWriting() const { return mEncoder.joinable(); }
    // Any thread: the consumer's first error while writing, 0 while none.
    int writerError() const { return mWriterError.load(); }
    // Main thread, after endWriting: the text of the consumer's first error.
    QString writerErrorText() const;

    // Any thread: while paused the audio thread meters but queues nothing.
    void setPaused(bool paused) { mPaused.store(paused); }
    bool isPaused() const { return mPaused.load(); }

    // Main thread: the slot the audio thread takes its chain from (see WBEffectChainSlot).
    WBEffectChainSlot& effects() { return mEffects; }
    // Any thread: readings are published through atomics.
    const WBLevelMeter& meter() const { return mMeter; }
    // Main thread: captured audio lost, dropped by the server or not taken by the encoder in
    // time.
    unsigned overflowCount() const;

private:
    // Audio thread.
    void capture(const float* frames, std::size_t count, int channels);
    // Encoder thread.
    void encode();

    WBAudioBackend& mBackend;
    QString mSource;
    QString mMonitorSink;
    std::unique_ptr<WBCaptureStream> mCapture;
    std::unique_ptr<WBPlaybackStream> mMonitor;
    WBEffectChainSlot mEffects;
    WBLevelMeter mMeter;
    WBSampleRing mRing;        // audio thread -> encoder thread
    WBSampleRing mMonitorRing; // audio thread -> monitor's callback
    std::vector<float> mMono;  // audio thread only
    std::vector<float> mMonitorScratch;
    std::unique_ptr<WBSampleConsumer> mConsumer; // encoder thread while it runs
    std::thread mEncoder;
    std::atomic<bool> mWriting{false};
    std::atomic<bool> mCapturing{false}; // the audio thread is inside capture()
    std::atomic<std::size_t> mWrittenFrames{0};
    std::atomic<bool> mEndRequested{false};
    std::atomic<bool> mPaused{false};
    std::atomic<bool> mMonitoring{false};
    std::atomic<float> mMonitorGain{0};
    std::atomic<int> mWriterError{0};
    std::atomic<unsigned> mDropped{0};
};
