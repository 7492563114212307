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
class WBCaptureSession
{
public:
    static constexpr int kSampleRate = 22050;

    explicit WBCaptureSession(WBAudioBackend& backend);
    ~WBCaptureSession();
    WBCaptureSession(const WBCaptureSession&) = delete;
    WBCaptureSession& operator=(const WBCaptureSession&) = delete;

    // Opens the capture stream; 0 or the backend's error.
    int start(const QString& sourceUid);
    // Ends writing (see endWriting) and closes every stream.
    void stop();
    bool isRunning() const { return mCapture != nullptr; }
    QString source() const { return mSource; }

    // Monitoring on the sink (none when empty); 0 or the backend's error.
    int setMonitorDevice(const QString& sinkUid);
    QString monitorDevice() const { return mMonitorSink; }
    void setMonitorGain(float gain) { mMonitorGain.store(gain); }
    float monitorGain() const { return mMonitorGain.load(); }

    // Starts the encoder thread on the consumer.
    void beginWriting(std::unique_ptr<WBSampleConsumer> consumer);
    // Gives the consumer what is queued, completes it and ends the thread; 0 or the
    // consumer's first error.
    int endWriting();
    bool isWriting() const { return mEncoder.joinable(); }
    // The consumer's first error while writing, 0 while none.
    int writerError() const { return mWriterError.load(); }
    QString writerErrorText() const;

    void setPaused(bool paused) { mPaused.store(paused); }
    bool isPaused() const { return mPaused.load(); }

    WBEffectChainSlot& effects() { return mEffects; }
    const WBLevelMeter& meter() const { return mMeter; }
    // Captured audio lost: dropped by the server or not taken by the encoder in time.
    unsigned overflowCount() const;

private:
    void capture(const float* frames, std::size_t count, int channels);
    void encode();

    WBAudioBackend& mBackend;
    QString mSource;
    QString mMonitorSink;
    std::unique_ptr<WBCaptureStream> mCapture;
    std::unique_ptr<WBPlaybackStream> mMonitor;
    WBEffectChainSlot mEffects;
    WBLevelMeter mMeter;
    WBSampleRing mRing;
    WBSampleRing mMonitorRing;
    std::vector<float> mMono;
    std::vector<float> mMonitorScratch;
    std::unique_ptr<WBSampleConsumer> mConsumer;
    std::thread mEncoder;
    std::atomic<bool> mWriting{false};
    std::atomic<bool> mEndRequested{false};
    std::atomic<bool> mPaused{false};
    std::atomic<bool> mMonitoring{false};
    std::atomic<float> mMonitorGain{0};
    std::atomic<int> mWriterError{0};
    std::atomic<unsigned> mDropped{0};
};
