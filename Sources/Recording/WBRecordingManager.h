#pragma once

#include "WBAudioBackend.h"
#include "WBCaptureSession.h"
#include "WBDeviceMenuItem.h"
#include "WBEffectUnitFactory.h"
#include "WBPowerLevel.h"
#include "WBRecordingFailure.h"
#include "WBRecordingNotifications.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class WBDeviceChangeNotifier;
class WBUserDefaults;

// The capture engine: keeps the record and monitoring devices, builds the voice-effect chain,
// records into a movie file of AAC audio, reads the input level, and announces recording
// start, stop and every level update by notification. It shows nothing: what fails is
// returned, or announced by takeFailed and effectFailed, for the window to show. Main thread
// only; its audio runs in the capture session's threads.
class WBRecordingManager : public QObject
{
    Q_OBJECT

public:
    // An engine on the backend (none, or one whose server cannot be reached: no audio
    // channel, hasAudioChannel() is false and channelFailure() says why, and the application
    // must then end), making units with the factory and reading the effects list at
    // effectsPath (none when the file is missing). The backend and the factory must outlive
    // the engine.
    WBRecordingManager(WBAudioBackend* backend, WBEffectUnitFactory& factory,
                       WBUserDefaults& defaults, const QString& effectsPath,
                       QObject* parent = nullptr);
    ~WBRecordingManager() override;

    bool hasAudioChannel() const { return mSession != nullptr; }
    // "Could Not Create Audio Channel" when there is no audio channel, else empty.
    WBRecordingFailure channelFailure() const { return mChannelFailure; }

    // Starts a recording into the file; false, with the failure when asked, when nothing is
    // recorded.
    bool startNewRecordingToFilePath(const QString& path, WBRecordingFailure* failure = nullptr);
    // Ends the take and posts did-stop; a take that could not be written whole, or that got no
    // sound and so left no file, is announced by takeFailed after that.
    void stopRecording();
    void pauseRecording();
    void unpauseRecording();
    bool isRecording() const { return mRecording; }
    bool isPaused() const { return mRecording && mPaused; }

    void selectEffect(int index);
    int selectedEffect() const { return mSelectedEffect; }
    // Units in the chain built last.
    int effectUnitCount() const { return mUnitCount; }

    WBPowerLevel powerLevel();

    void startPreview();
    void stopPreview();
    bool isPreviewing() const { return mPreviewTimer != nullptr; }

    int recordingDevicesCount();
    bool isAudioFeedbackEnabled() const;
    void setFeedbackVolume(const QVariant& volume);
    float feedbackGain() const { return mSession ? mSession->monitorGain() : 0.0f; }
    // A switch asked for while a take runs is made when the take ends.
    void selectRecordDeviceWithUID(const QString& uid);
    void selectPreviewDeviceWithUID(const QString& uid);
    QString recordDeviceUID() const { return mRecordDevice; }
    QString previewDeviceUID() const { return mPreviewDevice; }

    // The record-capable devices; false, with "Could Not Get Device List" when asked, when the
    // list cannot be read.
    bool recordDeviceItems(std::vector<WBDeviceMenuItem>* items,
                           WBRecordingFailure* failure = nullptr);
    // "None", a separator and the preview-capable devices; false, with only "None" and the
    // separator and "Could Not Get Device List" when asked, when the list cannot be read.
    bool previewDeviceItems(std::vector<WBDeviceMenuItem>* items,
                            WBRecordingFailure* failure = nullptr);
    // Opens the desktop's sound settings: the first of PulseAudio Volume Control, GNOME's and
    // KDE's settings that works; failed is called, later, when none does.
    void openSoundPreferencePanel(std::function<void()> failed = {});

    // Captured audio lost since the current recording started.
    unsigned overflowCount() const { return mSession ? mSession->overflowCount() : 0; }

signals:
    // Devices appeared or went on the server, or it was reached again.
    void devicesChanged();
    // The take ended by a failure (its device or the server was lost, or the file could not be
    // written); it was stopped as by stopRecording, did-stop was posted, and what was written is
    // kept: a file that could not be written to its end is cut back to its last whole part
    // (cutTake). "Problem Recording" with the reason, or "Nothing Was Recorded" for a take
    // stopped before any sound arrived, whose file is gone.
    void takeFailed(const WBRecordingFailure& failure);
    // A unit of the effect a take records with could not be made (its plugin, or the library
    // that loads plugins, cannot be loaded): "Voice Effect Not Available" with the reason, once
    // a run for each reason, and logged. The take goes on without that unit.
    void effectFailed(const WBRecordingFailure& failure);

private:
    void p_addAudioTrack();
    void p_setEffect(int index);
    // Says what the chain built last could not hold, when it was not said before.
    void p_tellEffectFailures();
    void p_removeAudioUnits();
    bool p_createDirectories(const QString& folder);
    void p_idleTimer();
    void p_serviceTick();
    // Ends the take; what went wrong with its file, empty when it was written whole.
    WBRecordingFailure p_stopGrabber();
    void p_failTake(const QString& reason);
    void p_updateMonitor();
    void p_checkMonitor();
    void p_applyPendingDevices();
    bool p_findDevice(const QString& uid, WBAudioDevice* device);
    // The server's devices; false, logged and with "Could Not Get Device List" when asked, when
    // they cannot be read.
    bool p_readDeviceList(std::vector<WBAudioDevice>* devices, WBRecordingFailure* failure);

    WBAudioBackend* mBackend;
    WBEffectUnitFactory& mFactory;
    WBUserDefaults& mDefaults;
    std::unique_ptr<WBCaptureSession> mSession;
    std::unique_ptr<WBDeviceChangeNotifier> mDeviceChanges;
    WBRecordingFailure mChannelFailure;
    QVariantList mEffects;
    bool mHasEffects = false;
    int mSelectedEffect = -1;
    int mUnitCount = 0;
    QStringList mEffectFailures;
    QSet<QString> mToldEffectFailures;
    QString mRecordDevice;
    QString mPreviewDevice;
    QTimer* mPreviewTimer = nullptr;
    int mPreviewRetryTicks = 0;
    QTimer mServiceTimer;
    bool mRecording = false;
    bool mPaused = false;
    QString mTakePath; // the take being written, or written last
    std::optional<QString> mPendingRecordDevice;
    std::optional<QString> mPendingPreviewDevice;
};
