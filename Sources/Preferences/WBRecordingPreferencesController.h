#pragma once

#include "WBPreferencePaneServices.h"

#include <QVariant>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QSlider;
class WBAudioBackend;
class WBDeviceListModel;
class WBRecordingManager;
class WBUserDefaults;
struct WBRecordingFailure;

// The Recording pane: the input that recordings are made from, the output that monitors it and
// the monitoring volume, the voice gender of gendered effects, and whether the recorder stays
// in front while recording. The device lists follow the sound server; a device that goes while
// it is chosen gives way to the server's default input (or to no monitoring). A list that
// cannot be read is shown once, and the lists read last stay.
class WBRecordingPreferencesController : public QWidget
{
    Q_OBJECT

public:
    struct Collaborators
    {
        WBRecordingManager& engine;
        WBUserDefaults& defaults;
        // The engine's sound server, asked for its default input.
        WBAudioBackend& backend;
        WBHelpOpener showHelpForAnchor;
    };

    explicit WBRecordingPreferencesController(const Collaborators& collaborators,
                                              QWidget* parent = nullptr);
    ~WBRecordingPreferencesController() override;

    QVariant feedbackVolume() const;
    void setFeedbackVolume(const QVariant& volume);
    bool isAudioFeedbackEnabled() const;
    bool isRecording() const;

    void selectRecordDevice(int row);
    void selectPreviewDevice(int row);
    void selectGender(int tag);
    void openSoundSystemPreferencePanel();
    void showRecordingPreferencesHelp();

    // The controls, for the tests.
    QComboBox* devicesPopUpButton() const { return oDevicesPopUpButton; }
    QComboBox* previewDevicesPopUpButton() const { return oPreviewDevicesPopUpButton; }
    QSlider* volumeSlider() const { return mVolumeSlider; }
    QButtonGroup* genderButtons() const { return mGenderButtons; }

signals:
    void audioFeedbackEnabledChanged(bool enabled);
    void recordingChanged(bool recording);

private:
    void p_updateDevicesPopUp();
    // "Could Not Get Device List" as a sheet on the preferences window.
    void p_deviceListFailed(const WBRecordingFailure& failure);
    void p_fallBackFromLostDevices();
    void p_recordingStatusChanged();
    void p_updateEnabledControls();

    Collaborators mServices;
    WBDeviceListModel* mRecordDevices;
    WBDeviceListModel* mPreviewDevices;
    QComboBox* oDevicesPopUpButton;
    QComboBox* oPreviewDevicesPopUpButton;
    QSlider* mVolumeSlider;
    QButtonGroup* mGenderButtons;
    QCheckBox* mAlwaysOnTopBox;
};
