#pragma once

#include "WBAudioBackend.h"
#include "WBCaptureSession.h"
#include "WBDeviceMenuItem.h"
#include "WBEffectUnitFactory.h"
#include "WBPowerLevel.h"
#include "WBRecordingNotifications.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <mutex>
#include <vector>

class QComboBox;
class WBUserDefaults;

// The capture engine: keeps the record and monitoring devices, builds the voice-effect chain,
// records into a movie file of AAC audio, reads the input level, and announces recording
// start, stop and every level update by notification. Main thread only.
class WBRecordingManager : public QObject
{
    Q_OBJECT

public:
    // The engine on the PulseAudio server, made on the first call. Without a server it has no
    // audio channel (hasAudioChannel() is false) after showing "Could Not Create Audio
    // Channel"; the application must then end.
    static WBRecordingManager* defaultManager();

    // An engine on the backend (none: no audio channel), making units with the factory and
    // reading the effects list at effectsPath (none when the file is missing).
    WBRecordingManager(WBAudioBackend* backend, WBEffectUnitFactory& factory,
                       WBUserDefaults& defaults, const QString& effectsPath,
                       QObject* parent = nullptr);
    ~WBRecordingManager() override;

    bool hasAudioChannel() const { return mBackend != nullptr; }

    // Starts a recording into the file; false (after an alert) when nothing is recorded.
    bool startNewRecordingToFilePath(const QString& path);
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
    void selectRecordDeviceWithUID(const QString& uid);
    void selectPreviewDeviceWithUID(const QString& uid);
    QString recordDeviceUID() const { return mRecordDevice; }
    QString previewDeviceUID() const { return mPreviewDevice; }

    // The record-capable devices; false (after an alert) when the list cannot be read.
    bool recordDeviceItems(std::vector<WBDeviceMenuItem>* items);
    // "None", a separator and the preview-capable devices.
    std::vector<WBDeviceMenuItem> previewDeviceItems();
    // Fill the pop-up with those items: each item's data is the device UID (Qt::UserRole) and
    // its tag (Qt::UserRole + 1); disabled devices are disabled items.
    void updateDevicesPopUp(QComboBox* popUp);
    void updatePreviewDevicesPopUp(QComboBox* popUp);
    void openSoundPreferencePanel();

    // Captured audio lost since the current recording started.
    unsigned overflowCount() const { return mSession ? mSession->overflowCount() : 0; }

private:
    void p_addAudioTrack();
    void p_setEffect(int index);
    void p_removeAudioUnits();
    bool p_createDirectories(const QString& folder);
    void p_idleTimer();
    void p_serviceTick();
    void p_stopGrabber();
    void p_updateMonitor();
    bool p_findDevice(const QString& uid, WBAudioDevice* device);
    void p_failRecording(const QString& reason);

    WBAudioBackend* mBackend;
    WBEffectUnitFactory& mFactory;
    WBUserDefaults& mDefaults;
    std::unique_ptr<WBCaptureSession> mSession;
    QVariantList mEffects;
    bool mHasEffects = false;
    int mSelectedEffect = -1;
    int mUnitCount = 0;
    QString mRecordDevice;
    QString mPreviewDevice;
    QTimer* mPreviewTimer = nullptr;
    QTimer mServiceTimer;
    bool mRecording = false;
    bool mPaused = false;
    std::mutex mMutex;
};
