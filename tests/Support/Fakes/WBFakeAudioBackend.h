#pragma once

#include "WBAudioBackend.h"

#include <QStringList>

#include <map>
#include <vector>

// A scripted sound server for tests: its device list, default source and failures are set by
// the test, and captured audio is delivered when the test says so, on the test's thread (which
// stands for the audio thread). Its streams fail as the real server's do.
class WBFakeAudioBackend : public WBAudioBackend
{
public:
    static constexpr int kErrorRefused = -1;
    static constexpr int kErrorNoEntity = -5;
    static constexpr int kErrorNoServer = -6;
    static constexpr int kErrorConnectionLost = -11;
    static constexpr int kErrorKilled = -12;

    // Scripting.
    void setDevices(const std::vector<WBAudioDevice>& devices);
    void setDefaultSource(const QString& uid) { mDefaultSource = uid; }
    void setDefaultSink(const QString& uid) { mDefaultSink = uid; }
    void setDeviceListError(int error) { mDeviceListError = error; }
    // The next capture (playback) opening fails with that error; 0 clears it.
    void failNextCapture(int error) { mCaptureFailure = error; }
    void failNextPlayback(int error) { mPlaybackFailure = error; }
    // The capture (playback) stream opened last fails with the error; false without one.
    bool failCapture(int error);
    bool failPlayback(int error);
    // The connection is lost: every open stream fails. When reachable is false, every later call
    // fails as on a server that is not there, until setReachable(true).
    void dropConnection(bool reachable = true);
    void setReachable(bool reachable);
    bool isReachable() const { return mReachable; }
    // Connections made: the first call that needs the server, and every one after a loss.
    int connectionCount() const { return mConnections; }
    // The device goes away: its streams are killed, and observers are told.
    void removeDevice(const QString& uid);

    // Delivers frames of the current capture stream's channel count; false without one.
    bool deliver(const std::vector<float>& interleaved);
    // Delivers a sine of that frequency and peak amplitude on every channel.
    bool deliverSine(double frequency, float amplitude, std::size_t frames);
    // Pulls frames from the playback stream opened last; empty without one.
    std::vector<float> pull(std::size_t frames);

    // What the streams are opened on. A failed stream is still open until its owner closes it.
    QString captureSource() const { return mCaptureSource; }
    QString playbackSink() const { return mPlaybackSink; }
    bool isCapturing() const { return !mCaptures.empty(); }
    bool isPlaying() const { return !mPlaybacks.empty(); }
    int openCaptureCount() const { return int(mCaptures.size()); }
    int openPlaybackCount() const { return int(mPlaybacks.size()); }

    int deviceList(std::vector<WBAudioDevice>* devices) override;
    QString defaultSourceUid() override;
    QString defaultSinkUid() override;
    std::unique_ptr<WBCaptureStream> openCapture(const QString& sourceUid, int sampleRate,
                                                 WBCaptureCallback callback, int* error) override;
    std::unique_ptr<WBPlaybackStream> openPlayback(const QString& sinkUid, int sampleRate,
                                                   WBPlaybackCallback callback,
                                                   int* error) override;
    int addDevicesObserver(WBDevicesObserver observer) override;
    void removeDevicesObserver(int key) override;
    QString errorString(int error) const override;

private:
    class Capture;
    class Playback;
    friend class Capture;
    friend class Playback;

    const WBAudioDevice* find(const QString& uid) const;
    // Reaches the server as a call that needs it does; false when it is not there.
    bool connect();
    void notifyObservers();

    std::vector<WBAudioDevice> mDevices;
    QString mDefaultSource;
    QString mDefaultSink;
    int mDeviceListError = 0;
    int mCaptureFailure = 0;
    int mPlaybackFailure = 0;
    bool mReachable = true;
    bool mConnected = false;
    int mConnections = 0;
    std::vector<Capture*> mCaptures; // open streams, oldest first
    std::vector<Playback*> mPlaybacks;
    std::map<int, WBDevicesObserver> mObservers;
    int mNextObserverKey = 1;
    QString mCaptureSource;
    QString mPlaybackSink;
    int mSampleRate = 22050;
    double mPhase = 0;
};
