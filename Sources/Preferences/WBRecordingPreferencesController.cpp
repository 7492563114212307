/*
 * Builds the pane of recording and monitoring choices and keeps it in step with the engine, the
 * stored defaults and the two device lists. A pick goes to the engine or the defaults first; the
 * pop-ups then take their rows from what those hold afterwards, so a pick that was not taken up
 * does not stay on show. Refreshed lists and the start and stop of a recording lead back into the
 * same p_ methods, which also replace a chosen device that has gone. The constructor fills the
 * controls before it connects them, so that loading the stored values writes nothing back.
 */
#include "WBRecordingPreferencesController.h"

#include "WBAlertPresenter.h"
#include "WBAudioBackend.h"
#include "WBDeviceListModel.h"
#include "WBLocalizedString.h"
#include "WBNotificationCenter.h"
#include "WBPreferencePane.h"
#include "WBReadableColors.h"
#include "WBRecordingManager.h"
#include "WBUserDefaults.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kFeedbackVolumeKey = QStringLiteral("feedbackVolume");
const QString kPreviewDeviceKey = QStringLiteral("selectedPreviewDeviceUID");
// Given to the engine in place of a preview device's UID when the stored device has no row.
const QString kNone = QStringLiteral("None");
// The volume is stored as a fraction and shown in whole steps: slider position 37 is stored as
// 0.37.
constexpr int kVolumeSteps = 100;

// Takes the first row with that UID and passes over separators, which are no device. The -1 for no
// match does two jobs: setCurrentIndex shows it as an empty pop-up, and p_fallBackFromLostDevices
// takes it for a lost device.
int rowOfUid(const WBDeviceListModel& model, const QString& uid)
{
    for (int row = 0; row < model.rowCount(); ++row)
        if (!model.item(row).separator && model.item(row).uid == uid)
            return row;
    return -1;
}

} // namespace

// The engine, defaults and backend are held by reference and must outlive the pane. mServices has
// to stay declared before the two models, as their initialisers already read the engine from it.
WBRecordingPreferencesController::WBRecordingPreferencesController(
    const Collaborators& collaborators, QWidget* parent)
    : QWidget(parent), mServices(collaborators),
      mRecordDevices(
          new WBDeviceListModel(mServices.engine, WBDeviceListModel::RecordDevices, this)),
      mPreviewDevices(
          new WBDeviceListModel(mServices.engine, WBDeviceListModel::PreviewDevices, this)),
      oDevicesPopUpButton(new QComboBox(this)), oPreviewDevicesPopUpButton(new QComboBox(this)),
      mVolumeSlider(new QSlider(Qt::Horizontal, this)), mGenderButtons(new QButtonGroup(this)),
      mAlwaysOnTopBox(new QCheckBox(this))
{
    // A pop-up may pick a row of its own when it gets a model; p_updateDevicesPopUp below puts the
    // real choice in its place.
    oDevicesPopUpButton->setModel(mRecordDevices);
    oPreviewDevicesPopUpButton->setModel(mPreviewDevices);
    // The pop-ups' rows are drawn as a menu's, with the menus' selection unless their lists
    // have one.
    for (QComboBox* popUp : {oDevicesPopUpButton, oPreviewDevicesPopUpButton})
        WBReadableColors::makeSelectionReadable(popUp->view());
    oDevicesPopUpButton->setObjectName(QStringLiteral("recordDevices"));
    oPreviewDevicesPopUpButton->setObjectName(QStringLiteral("previewDevices"));
    mVolumeSlider->setRange(0, kVolumeSteps);

    auto* male = new QRadioButton(WBLocalizedString("Male"), this);
    auto* female = new QRadioButton(WBLocalizedString("Female"), this);
    // The ids 1 and 2 are also the numbers stored under "gender": selectGender gets them from the
    // group, and the stored number finds its button again below. Changing them would change the
    // meaning of stored settings.
    mGenderButtons->addButton(male, 1);
    mGenderButtons->addButton(female, 2);
    // One widget holds both radio buttons, so that they fit the grid as a single control; the
    // layout makes them its children.
    auto* genders = new QWidget(this);
    auto* genderRow = new QHBoxLayout(genders);
    genderRow->setContentsMargins(0, 0, 0, 0);
    genderRow->addWidget(male);
    genderRow->addWidget(female);
    genderRow->addStretch(1);

    mAlwaysOnTopBox->setText(WBLocalizedString("Keep the recorder in front while recording"));
    // Set before toggled is connected, or opening the pane would write the setting back.
    mAlwaysOnTopBox->setChecked(
        mServices.defaults.boolForKey(QStringLiteral("alwaysOnTopWhileRecording")));

    auto* grid = new QGridLayout();
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(10);
    WBPreferencePane::addRow(grid, WBLocalizedString("Record from:"), oDevicesPopUpButton);
    WBPreferencePane::addRow(grid, WBLocalizedString("Listen on:"), oPreviewDevicesPopUpButton);
    WBPreferencePane::addRow(grid, WBLocalizedString("Listening volume:"), mVolumeSlider);
    WBPreferencePane::addRow(grid, WBLocalizedString("Voice of gendered effects:"), genders);
    // The label is empty because the check box carries its own text.
    WBPreferencePane::addRow(grid, QString(), mAlwaysOnTopBox);

    auto* soundSettings = new QPushButton(WBLocalizedString("Sound Settings..."), this);
    auto* help = WBPreferencePane::helpButton(this);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(soundSettings);
    buttons->addStretch(1);
    buttons->addWidget(help);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setMinimumWidth(500);

    // A stored 0.5 becomes position 50; no stored volume shows as 0 without being stored as such,
    // since valueChanged is not connected yet. A stored "gender" that is neither 1 nor 2 finds no
    // button and leaves both unchecked.
    const QVariant volume = feedbackVolume();
    mVolumeSlider->setValue(qRound((volume.isValid() ? volume.toDouble() : 0.0) * kVolumeSteps));
    if (QAbstractButton* gender =
            mGenderButtons->button(int(mServices.defaults.integerForKey(QStringLiteral("gender")))))
        gender->setChecked(true);
    // The order counts: the fallback judges by the rows selected just before. It returns early
    // while recording or after a failed list, so the controls are enabled or disabled here once
    // more.
    p_updateDevicesPopUp();
    p_fallBackFromLostDevices();
    p_updateEnabledControls();

    // activated comes from the user's choice and not from setCurrentIndex, so the pane's own
    // updates do not select a device again.
    connect(oDevicesPopUpButton, &QComboBox::activated, this,
            &WBRecordingPreferencesController::selectRecordDevice);
    connect(oPreviewDevicesPopUpButton, &QComboBox::activated, this,
            &WBRecordingPreferencesController::selectPreviewDevice);
    // Fires for each step of a drag as well, so the monitoring volume follows the slider while it
    // moves.
    connect(mVolumeSlider, &QSlider::valueChanged, this,
            [this](int value) { setFeedbackVolume(double(value) / kVolumeSteps); });
    connect(mGenderButtons, &QButtonGroup::idClicked, this,
            &WBRecordingPreferencesController::selectGender);
    connect(mAlwaysOnTopBox, &QCheckBox::toggled, this, [this](bool checked) {
        mServices.defaults.setObject(QStringLiteral("alwaysOnTopWhileRecording"), checked);
    });
    connect(soundSettings, &QPushButton::clicked, this,
            &WBRecordingPreferencesController::openSoundSystemPreferencePanel);
    connect(help, &QToolButton::clicked, this,
            &WBRecordingPreferencesController::showRecordingPreferencesHelp);
    // A refresh of either list matches both pop-ups again by UID, since the row of a device can
    // shift when others come or go. The fallback must follow, as it reads the new rows.
    for (WBDeviceListModel* model : {mRecordDevices, mPreviewDevices})
        connect(model, &WBDeviceListModel::refreshed, this, [this] {
            p_updateDevicesPopUp();
            p_fallBackFromLostDevices();
        });
    // Both lists come from the same server: the input list tells its failures.
    connect(mRecordDevices, &WBDeviceListModel::failed, this,
            &WBRecordingPreferencesController::p_deviceListFailed);
    // The list may have failed before the signal was connected. Telling it waits for the event
    // loop, when the pane can have been put into its window and the sheet has somewhere to go. The
    // failure is copied, and with the pane as context the call is dropped if the pane is deleted
    // first.
    if (!mRecordDevices->failure().isEmpty())
        QTimer::singleShot(
            0, this, [this, failure = mRecordDevices->failure()] { p_deviceListFailed(failure); });

    // The pane follows every start and stop, also while another pane shows.
    for (const char* name : {kWBDidStartRecordingNotification, kWBDidStopRecordingNotification})
        WBNotificationCenter::defaultCenter().addObserver(
            this, QString::fromLatin1(name), nullptr,
            [this](const WBNotification&) { p_recordingStatusChanged(); });
}

// The observers capture the pane, so they must go before it does; a later notification would call
// into a deleted object.
WBRecordingPreferencesController::~WBRecordingPreferencesController()
{
    WBNotificationCenter::defaultCenter().removeObserver(this);
}

// Reads the stored value, not the engine's. It can be invalid when nothing is stored, which the
// constructor shows as 0.
QVariant WBRecordingPreferencesController::feedbackVolume() const
{
    return mServices.defaults.objectForKey(kFeedbackVolumeKey);
}

// The defaults keep the volume for later and the engine applies it now. The value is passed on as
// given, without a range check; the slider delivers 0.0 to 1.0.
void WBRecordingPreferencesController::setFeedbackVolume(const QVariant& volume)
{
    mServices.defaults.setObject(kFeedbackVolumeKey, volume);
    mServices.engine.setFeedbackVolume(volume);
}

// Asked of the engine afresh at each call, so the device methods can compare the answer before and
// after a selection.
bool WBRecordingPreferencesController::isAudioFeedbackEnabled() const
{
    return mServices.engine.isAudioFeedbackEnabled();
}

bool WBRecordingPreferencesController::isRecording() const
{
    return mServices.engine.isRecording();
}

// A row without a UID, such as -1, leaves the engine alone. The pop-up is set again in either
// case, which returns it to the engine's device if the pick was not taken.
void WBRecordingPreferencesController::selectRecordDevice(int row)
{
    const QVariant uid = mRecordDevices->index(row).data(WBDeviceListModel::UidRole);
    if (uid.isValid())
        mServices.engine.selectRecordDeviceWithUID(uid.toString());
    p_updateDevicesPopUp();
}

// Monitoring can go on or off with the device, so its state is read before the selection and the
// signal sent just on a difference: a change between two outputs that both monitor stays silent.
// The pop-up then shows the UID in the defaults, which this class reads but does not write itself.
void WBRecordingPreferencesController::selectPreviewDevice(int row)
{
    const QVariant uid = mPreviewDevices->index(row).data(WBDeviceListModel::UidRole);
    const bool wasEnabled = isAudioFeedbackEnabled();
    if (uid.isValid())
        mServices.engine.selectPreviewDeviceWithUID(uid.toString());
    p_updateDevicesPopUp();
    p_updateEnabledControls();
    if (isAudioFeedbackEnabled() != wasEnabled)
        emit audioFeedbackEnabledChanged(isAudioFeedbackEnabled());
}

// Stores the id of the clicked button, and beside it a flag that a choice has been made.
void WBRecordingPreferencesController::selectGender(int tag)
{
    mServices.defaults.setObject(QStringLiteral("gender"), tag);
    mServices.defaults.setObject(QStringLiteral("genderSelected"), true);
}

void WBRecordingPreferencesController::openSoundSystemPreferencePanel()
{
    // Said on the window that asked, while it is open.
    mServices.engine.openSoundPreferencePanel([pane = QPointer(this)] {
        WBAlert alert;
        alert.title = WBLocalizedString("Cannot Open the Sound Settings");
        alert.message = WBLocalizedString("No program for the sound settings is installed. "
                                          "Install PulseAudio Volume Control (the package "
                                          "pavucontrol), or your desktop's sound settings, and "
                                          "try again.");
        alert.critical = true;
        alert.window = pane ? pane->window() : nullptr;
        WBAlertPresenter::beginSheet(alert);
    });
}

// The opener is optional; without one the help button does nothing.
void WBRecordingPreferencesController::showRecordingPreferencesHelp()
{
    if (mServices.showHelpForAnchor)
        mServices.showHelpForAnchor(QStringLiteral("recording_preferences"));
}

// The recording device comes from the engine, the preview device from the defaults. Signals are
// blocked so that following a state is not announced as a change of it. A UID that is not listed
// empties the pop-up.
void WBRecordingPreferencesController::p_updateDevicesPopUp()
{
    const QSignalBlocker recordBlocker(oDevicesPopUpButton);
    const QSignalBlocker previewBlocker(oPreviewDevicesPopUpButton);
    oDevicesPopUpButton->setCurrentIndex(
        rowOfUid(*mRecordDevices, mServices.engine.recordDeviceUID()));
    oPreviewDevicesPopUpButton->setCurrentIndex(
        rowOfUid(*mPreviewDevices, mServices.defaults.stringForKey(kPreviewDeviceKey)));
}

void WBRecordingPreferencesController::p_deviceListFailed(const WBRecordingFailure& failure)
{
    WBAlert alert;
    alert.title = failure.title;
    alert.message = failure.message;
    alert.window = window();
    WBAlertPresenter::beginSheet(alert);
}

// Relies on p_updateDevicesPopUp having run on the current lists, since an index of -1 is what
// marks a device as lost.
void WBRecordingPreferencesController::p_fallBackFromLostDevices()
{
    // The engine assumes no recording runs while its devices change; a list that could not be
    // read tells nothing of devices that went.
    if (isRecording() || !mRecordDevices->failure().isEmpty() ||
        !mPreviewDevices->failure().isEmpty())
        return;
    // With no inputs listed there is nothing to change to, and without a default input the engine
    // keeps its device, so the choice can hold until that device returns.
    if (mRecordDevices->rowCount() > 0 && oDevicesPopUpButton->currentIndex() < 0) {
        const QString fallback = mServices.backend.defaultSourceUid();
        if (!fallback.isEmpty())
            mServices.engine.selectRecordDeviceWithUID(fallback);
    }
    // Monitoring needs no such check, since turning it off takes no device. Listeners hear of it
    // if that changed the engine's answer.
    if (oPreviewDevicesPopUpButton->currentIndex() < 0) {
        const bool wasEnabled = isAudioFeedbackEnabled();
        mServices.engine.selectPreviewDeviceWithUID(kNone);
        if (wasEnabled != isAudioFeedbackEnabled())
            emit audioFeedbackEnabledChanged(isAudioFeedbackEnabled());
    }
    // Either selection may have changed above, and the slider depends on monitoring.
    p_updateDevicesPopUp();
    p_updateEnabledControls();
}

// The controls are set before the signal, so listeners find the pane up to date. The fallback at a
// stop catches up on devices that went during the recording, when refreshes had to leave the
// choice alone.
void WBRecordingPreferencesController::p_recordingStatusChanged()
{
    p_updateEnabledControls();
    emit recordingChanged(isRecording());
    if (!isRecording())
        p_fallBackFromLostDevices();
}

// Devices are locked while recording. The volume depends on monitoring alone and can still be
// changed then.
void WBRecordingPreferencesController::p_updateEnabledControls()
{
    oDevicesPopUpButton->setEnabled(!isRecording());
    oPreviewDevicesPopUpButton->setEnabled(!isRecording());
    mVolumeSlider->setEnabled(isAudioFeedbackEnabled());
}
