#pragma once

#include "WBAudioBackend.h"

#include <QStringList>

#include <vector>

// A scripted sound server for tests: its device list, default source and failures are set by
// the test, and captured audio is delivered when the test says so, on the test's thread.
class WBFakeAudioBackend : public WBAudioBackend
{
public:
    static constexpr int kErrorNoEntity = -5;
    static constexpr int kErrorRefused = -1;

    // Scripting.
    void setDevices(const std::vector<WBAudioDevice>& devices) { mDevices = devices; }
    void setDefaultSource(const QString& uid) { mDefaultSource = uid; }
    void setDefaultSink(const QString& uid) { mDefaultSink = uid; }
    void setDeviceListError(int error) { mDeviceListError = error; }
    // The next capture (playback) opening fails with that error; 0 clears it.
    void failNextCapture(int error) { mCaptureFailure = error; }
    void failNextPlayback(int error) { mPlaybackFailure = error; }

    // Delivers frames of the current capture stream's channel count; false without one.
    bool deliver(const std::vector<float>& interleaved);
    // Delivers a sine of that frequency and peak amplitude on every channel.
    bool deliverSine(double frequency, float amplitude, std::size_t frames);
    // Pulls frames from the playback stream opened last; empty without one.
    std::vector<float> pull(std::size_t frames);

    // What the streams are opened on.
    QString captureSource() const { return mCaptureSource; }
    QString playbackSink() const { return mPlaybackSink; }
    bool isCapturing() const { return mCapture != nullptr; }
    bool isPlaying() const { return mPlayback != nullptr; }

    int deviceList(std::vector<WBAudioDevice>* devices) override;
    QString defaultSourceUid() override { return mDefaultSource; }
    QString defaultSinkUid() override { return mDefaultSink; }
    std::unique_ptr<WBCaptureStream> openCapture(const QString& sourceUid, int sampleRate,
                                                 WBCaptureCallback callback, int* error) override;
    std::unique_ptr<WBPlaybackStream> openPlayback(const QString& sinkUid, int sampleRate,
                                                   WBPlaybackCallback callback,
                                                   int* error) override;
    QString errorString(int error) const override;

private:
    class Capture;
    class Playback;
    friend class Capture;
    friend class Playback;

    const WBAudioDevice* find(const QString& uid) const;

    std::vector<WBAudioDevice> mDevices;
    QString mDefaultSource;
    QString mDefaultSink;
    int mDeviceListError = 0;
    int mCaptureFailure = 0;
    int mPlaybackFailure = 0;
    Capture* mCapture = nullptr;
    Playback* mPlayback = nullptr;
    QString mCaptureSource;
    QString mPlaybackSink;
    int mSampleRate = 22050;
    double mPhase = 0;
};
