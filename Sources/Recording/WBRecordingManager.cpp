/*
 * Runs one capture session for either a live preview or a take, each with its own 50 ms timer that
 * looks for stream failures and posts level updates. Starting a take ends the preview, and a
 * preview is refused while a take runs, so the two timers do not run together. The selectors write
 * the chosen devices to the user defaults, and the monitor is then matched to what is stored
 * there. Choices made during a take are parked and applied once it has ended. When the device list
 * cannot be read at construction there is no session, and starting a take returns the failure kept
 * from then.
 */
#include "WBRecordingManager.h"

#include "WBDesktopLauncher.h"
#include "WBDeviceChangeNotifier.h"
#include "WBLocalizedString.h"
#include "WBLogging.h"
#include "WBMovieWriter.h"
#include "WBNotificationCenter.h"
#include "WBPropertyList.h"
#include "WBUserDefaults.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <unistd.h>
#include <utility>

namespace {

// Menu title, UID and stored value in one: it is compared as it stands with the stored preview
// UID, so it must not be translated.
const QString kNone = QStringLiteral("None");
const QString kRecordDeviceKey = QStringLiteral("selectedRecordingDeviceUID");
const QString kPreviewDeviceKey = QStringLiteral("selectedPreviewDeviceUID");
const QString kFeedbackVolumeKey = QStringLiteral("feedbackVolume");
const QString kGenderKey = QStringLiteral("gender");
// The retry count below is in these ticks: 20 of 50 ms make the one second.
constexpr int kTickMilliseconds = 50;
// A preview whose stream failed or could not open tries again once a second.
constexpr int kPreviewRetryTicks = 20;
// The error a device that cannot serve the asked role gives when it is set.
constexpr long kErrorWrongDevice = -50;

// The line and function are passed in because __LINE__ and __func__ have to be expanded where the
// error is met; here they would name this helper.
void logError(int line, const char* function, long error)
{
    WBLog(
        QString::asprintf("%s:%d:%s ### Err %ld", "WBRecordingManager.cpp", line, function, error));
}

void post(const char* name)
{
    WBNotificationCenter::defaultCenter().post(QString::fromLatin1(name));
}

void fail(WBRecordingFailure* failure, const QString& title, const QString& message)
{
    // Callers that do not want the reason pass null.
    if (failure)
        *failure = WBRecordingFailure{title, message};
}

} // namespace

WBRecordingManager::WBRecordingManager(WBAudioBackend* backend, WBEffectUnitFactory& factory,
                                       WBUserDefaults& defaults, const QString& effectsPath,
                                       QObject* parent)
    : QObject(parent), mBackend(backend), mFactory(factory), mDefaults(defaults)
{
    mServiceTimer.setInterval(kTickMilliseconds);
    connect(&mServiceTimer, &QTimer::timeout, this, &WBRecordingManager::p_serviceTick);
    p_addAudioTrack();
    // A negative index stands for no effect: p_setEffect removes the chain and builds none.
    mSelectedEffect = -1;
    if (!effectsPath.isEmpty()) {
        const QVariant list = WBPropertyList::readFile(effectsPath);
        // A file that holds something other than a list leaves mEffects empty, so every index is
        // out of range and takes are recorded without effects.
        if (list.typeId() == QMetaType::QVariantList) {
            mEffects = list.toList();
            mHasEffects = true;
        }
    }
}

WBRecordingManager::~WBRecordingManager()
{
    // The take is ended first, which completes its file; nothing is posted or announced from here.
    // Device switches still parked are applied and stored on the way.
    p_stopGrabber();
    stopPreview();
}

void WBRecordingManager::p_addAudioTrack()
{
    // The channel stands on a server that answers.
    std::vector<WBAudioDevice> devices;
    // A missing backend is handled like a server that does not answer.
    const int error = mBackend ? mBackend->deviceList(&devices) : -1;
    if (error != 0) {
        logError(__LINE__, __func__, error);
        mChannelFailure = {WBLocalizedString("Could Not Create Audio Channel"),
                           WBLocalizedString("Check your audio device connections and try again")};
        return;
    }
    // Reached only with a backend, so a session implies a backend; methods that have tested
    // mSession use mBackend without a test of its own.
    mSession = std::make_unique<WBCaptureSession>(*mBackend);
    mDeviceChanges = std::make_unique<WBDeviceChangeNotifier>(*mBackend);
    connect(mDeviceChanges.get(), &WBDeviceChangeNotifier::devicesChanged, this,
            &WBRecordingManager::devicesChanged);
    // The server's defaults come first, so that the selectors below have a current device to fall
    // back on. With no record device stored, the default source stays and its UID is written to
    // the defaults.
    mRecordDevice = mBackend->defaultSourceUid();
    mPreviewDevice = mBackend->defaultSinkUid();
    // The microphone opens when something uses it: the recorder window or a take.
    selectRecordDeviceWithUID(mDefaults.stringForKey(kRecordDeviceKey));
    // With nothing stored yet this ends in the fallback that stores "None", so monitoring is off
    // until a device is chosen.
    selectPreviewDeviceWithUID(mDefaults.stringForKey(kPreviewDeviceKey));
}

// Preview

void WBRecordingManager::startPreview()
{
    // A take has the capture stream; the preview comes back only when the window asks again.
    if (mPreviewTimer || !mSession || mRecording)
        return;
    // The timer's existence is what isPreviewing() reports. It is made even when the stream then
    // fails to open, because its ticks do the retrying.
    mPreviewTimer = new QTimer(this);
    mPreviewTimer->setInterval(kTickMilliseconds);
    connect(mPreviewTimer, &QTimer::timeout, this, &WBRecordingManager::p_idleTimer);
    mPreviewRetryTicks = 0;
    if (int error = mSession->start(mRecordDevice))
        logError(__LINE__, __func__, error);
    // Needs a running stream; after a failed start it does nothing, and p_idleTimer calls it again
    // once the stream opens.
    p_updateMonitor();
    mPreviewTimer->start();
    // Gives the first level update as soon as the event loop runs instead of 50 ms later. The
    // timer is the context object, so the call is dropped if the preview is stopped before that.
    QTimer::singleShot(0, mPreviewTimer, [this] { p_idleTimer(); });
}

void WBRecordingManager::stopPreview()
{
    // Without a preview the session may be serving a take, which must not be stopped from here.
    if (!mPreviewTimer)
        return;
    delete mPreviewTimer;
    mPreviewTimer = nullptr;
    mSession->stop();
}

void WBRecordingManager::p_idleTimer()
{
    // captureFailure() is asked before anything else in the tick, so a broken stream is closed
    // first and can then be counted towards a retry below.
    if (const int error = mSession->captureFailure()) {
        // The device or the server went: the meter falls silent until it comes back.
        logError(__LINE__, __func__, error);
        mSession->stop();
    } else {
        p_checkMonitor();
    }
    // The count moves only while the stream is down: the tick that stops a fresh preview's stream
    // makes it 1, and the twentieth tries to open it again. A failed attempt starts the count
    // over.
    if (!mSession->isRunning() && ++mPreviewRetryTicks >= kPreviewRetryTicks) {
        mPreviewRetryTicks = 0;
        // p_updateMonitor does nothing while the stream is down, so a monitoring device chosen
        // meanwhile is opened only here.
        if (mSession->start(mRecordDevice) == 0)
            p_updateMonitor();
    }
    // Posted with the stream down too: powerLevel() then gives unreadable values, which lets the
    // meter drop.
    post(WBPowerLevelDidUpdateNotification);
}

// Recording

bool WBRecordingManager::p_createDirectories(const QString& folder)
{
    // Walks down from the root and makes what is missing: for /a/b/c it tests /a, /a/b and /a/b/c.
    // Folders made before a failure stay.
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QStringList components = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& component : components) {
        path += QLatin1Char('/') + component;
        const QFileInfo info(path);
        // exists() follows links and is false for a dangling one, so isSymLink() is asked as well.
        // A link to a folder passes isDir(); a dangling link or a plain file ends the walk.
        if (info.exists() || info.isSymLink()) {
            if (!info.isDir())
                return false;
            continue;
        }
        if (!QDir().mkdir(path))
            return false;
    }
    return true;
}

bool WBRecordingManager::startNewRecordingToFilePath(const QString& path,
                                                     WBRecordingFailure* failure)
{
    if (!mSession) {
        fail(failure, mChannelFailure.title, mChannelFailure.message);
        return false;
    }
    // Both users of the session are ended before it is opened anew. Ending a running take also
    // applies its parked device switches, so mRecordDevice is up to date when the stream is
    // started below.
    stopPreview();
    p_stopGrabber();
    // The chain is built afresh for every take, because selectEffect only notes the index while
    // idle and the gender setting may have changed. Units that fail are kept in mEffectFailures
    // until the take has started.
    p_setEffect(mSelectedEffect);

    const QString folder = QFileInfo(path).path();
    if (!p_createDirectories(folder)) {
        fail(failure, WBLocalizedString("Problem Creating Directory"),
             WBLocalizedString("Could not create the directory: %1\nPlease check your "
                               "permissions and try again.")
                 .arg(folder));
        return false;
    }

    QString reason;
    std::unique_ptr<WBMovieWriter> writer = WBMovieWriter::create(path, &reason);
    // Stays 0 when the writer could not be made, since the stream is then not opened; that is why
    // the test below looks at both.
    int error = 0;
    // A server lost since the last call is reached again here.
    if (writer && (error = mSession->start(mRecordDevice)) != 0)
        reason = mBackend->errorString(error);
    if (!writer || error) {
        // The preview ended above is not resumed after a failure.
        mSession->stop();
        WBLog(QStringLiteral("Could Not Start Recording: %1").arg(reason));
        fail(failure, WBLocalizedString("Could Not Start Recording"), reason);
        return false;
    }
    p_updateMonitor();
    mPaused = false;
    // p_stopGrabber clears only mPaused, so the session is told here too; a take that ended while
    // paused must not leave this one paused.
    mSession->setPaused(false);
    mTakePath = path;
    mSession->beginWriting(std::move(writer));
    mRecording = true;
    mServiceTimer.start();
    post(kWBDidStartRecordingNotification);
    // Told only now, after did-start, so that a take that could not start does not bring up its
    // effect failures as well.
    p_tellEffectFailures();
    return true;
}

// Ends the take silently: the callers post did-stop and decide how to announce the failure.
// Without a running take it returns an empty failure and leaves the session alone, which may be
// serving a preview.
WBRecordingFailure WBRecordingManager::p_stopGrabber()
{
    if (!mRecording)
        return {};
    mRecording = false;
    mPaused = false;
    mServiceTimer.stop();
    // Every frame captured before now is written and the movie completed, also after a lost
    // stream.
    const int error = mSession->endWriting();
    // A write error takes precedence over an empty take, so a failure on the very first write is
    // reported with the writer's text and not as missing sound.
    WBRecordingFailure failure;
    if (error)
        // The writer kept what was written whole, if anything.
        failure = {WBLocalizedString("Problem Recording"), mSession->writerErrorText(),
                   QFileInfo::exists(mTakePath) ? mTakePath : QString()};
    else if (mSession->writtenFrameCount() == 0)
        // Without a sample the writer leaves no file: no player could open one.
        failure = {WBLocalizedString("Nothing Was Recorded"),
                   WBLocalizedString("The recording stopped before any sound arrived from the "
                                     "input device.")};
    mSession->stop();
    // Must come after mRecording is cleared, or the selectors would park the switches again. No
    // preview runs at this point, so a switch opens no microphone.
    p_applyPendingDevices();
    return failure;
}

void WBRecordingManager::p_applyPendingDevices()
{
    // Each is taken once: a switch that fails now keeps the device the take had.
    if (std::optional<QString> uid = std::exchange(mPendingRecordDevice, std::nullopt))
        selectRecordDeviceWithUID(*uid);
    if (std::optional<QString> uid = std::exchange(mPendingPreviewDevice, std::nullopt))
        selectPreviewDeviceWithUID(*uid);
}

void WBRecordingManager::stopRecording()
{
    const WBRecordingFailure failure = p_stopGrabber();
    // Posted even when no take was running. It goes out before takeFailed, so listeners already
    // see the idle state when the failure arrives.
    post(kWBDidStopRecordingNotification);
    if (!failure.isEmpty()) {
        WBLog(QStringLiteral("%1: %2").arg(failure.title, failure.message));
        emit takeFailed(failure);
    }
}

void WBRecordingManager::p_failTake(const QString& reason)
{
    // A lost stream passes its reason in, and that wins over what the writer reports. A write
    // error passes an empty reason, and the writer's message is used. The cut file is handed on in
    // both cases.
    const WBRecordingFailure writing = p_stopGrabber();
    const QString message = reason.isEmpty() ? writing.message : reason;
    WBLog(QStringLiteral("Problem Recording: %1").arg(message));
    post(kWBDidStopRecordingNotification);
    emit takeFailed({WBLocalizedString("Problem Recording"), message, writing.cutTake});
}

void WBRecordingManager::pauseRecording()
{
    if (!mRecording)
        return;
    // The service timer goes on during a pause, so level updates and the failure checks continue.
    mPaused = true;
    mSession->setPaused(true);
}

void WBRecordingManager::unpauseRecording()
{
    if (!mRecording)
        return;
    mPaused = false;
    mSession->setPaused(false);
}

void WBRecordingManager::p_serviceTick()
{
    if (!mRecording)
        return;
    mSession->effects().collect();
    // A take that cannot go on ends the way a stop does, so that the window goes back to its
    // idle state, and keeps what was written.
    if (const int error = mSession->captureFailure()) {
        p_failTake(mBackend->errorString(error));
        return;
    }
    // The empty reason makes p_failTake use the writer's own error text. Both failure branches
    // return at once, because the take is over and must not be announced a second time.
    if (mSession->writerError() != 0) {
        p_failTake(QString());
        return;
    }
    p_checkMonitor();
    post(WBPowerLevelDidUpdateNotification);
}

// Effects

void WBRecordingManager::p_removeAudioUnits()
{
    // Also empties the failure list, so p_tellEffectFailures sees only the chain built last. The
    // reasons already told are kept in a separate set.
    mUnitCount = 0;
    mEffectFailures.clear();
    if (mSession)
        mSession->effects().install(nullptr);
}

void WBRecordingManager::p_setEffect(int index)
{
    // Comes before the index is checked, so an index out of range means recording without an
    // effect and not with the previous one.
    p_removeAudioUnits();
    if (index < 0 || index >= mEffects.size() || !mSession)
        return;
    const QVariantMap effect = mEffects.at(index).toMap();
    const qlonglong gender = mDefaults.integerForKey(kGenderKey);
    // "presets" is used unless the effect has a list for the stored gender: with gender 2 and no
    // "femalePresets" entry, the general list is taken.
    QString key = QStringLiteral("presets");
    if (gender == 1 && effect.contains(QStringLiteral("malePresets")))
        key = QStringLiteral("malePresets");
    else if (gender == 2 && effect.contains(QStringLiteral("femalePresets")))
        key = QStringLiteral("femalePresets");
    std::unique_ptr<WBEffectChain> chain =
        WBEffectChain::build(effect.value(key).toList(), mFactory, &mEffectFailures);
    // Read before the chain is moved away, after which the pointer is null.
    mUnitCount = int(chain->size());
    mSession->effects().install(std::move(chain));
}

void WBRecordingManager::p_tellEffectFailures()
{
    for (const QString& reason : std::as_const(mEffectFailures)) {
        // Reasons are compared as text, so two effects that fail with the same words give one
        // announcement.
        if (mToldEffectFailures.contains(reason))
            continue;
        mToldEffectFailures.insert(reason);
        WBLog(QStringLiteral("Voice Effect Not Available: %1").arg(reason));
        emit effectFailed({WBLocalizedString("Voice Effect Not Available"),
                           WBLocalizedString("%1\nThe take is recorded without it.").arg(reason)});
    }
}

void WBRecordingManager::selectEffect(int index)
{
    if (index == mSelectedEffect)
        return;
    mSelectedEffect = index;
    // During a take the chain is exchanged at once; otherwise startNewRecordingToFilePath builds
    // it.
    if (mRecording) {
        p_setEffect(index);
        p_tellEffectFailures();
    }
}

// Level

WBPowerLevel WBRecordingManager::powerLevel()
{
    WBPowerLevel level;
    if (!mSession || !mSession->isRunning())
        return level;
    float average = 0, peak = 0;
    // The zeros are copied out only after a successful read, since 0 would pass for a real level
    // in decibels. Otherwise both values stay kUnreadable.
    if (mSession->meter().read(&average, &peak)) {
        level.average = average;
        level.peak = peak;
    }
    return level;
}

// Devices

bool WBRecordingManager::p_findDevice(const QString& uid, WBAudioDevice* found)
{
    // No device has an empty identifier (none is stored before the first choice).
    std::vector<WBAudioDevice> devices;
    // False covers an unreadable list as well as an unlisted device, and found is then left
    // untouched. The backend is asked anew on each call.
    if (uid.isEmpty() || !mBackend || mBackend->deviceList(&devices) != 0 || devices.empty())
        return false;
    for (const WBAudioDevice& device : devices) {
        if (device.uid == uid) {
            *found = device;
            return true;
        }
    }
    return false;
}

int WBRecordingManager::recordingDevicesCount()
{
    std::vector<WBAudioDevice> devices;
    // An unreadable list counts as no devices.
    if (!mBackend || mBackend->deviceList(&devices) != 0)
        return 0;
    int count = 0;
    for (const WBAudioDevice& device : devices)
        count += device.canRecord ? 1 : 0;
    return count;
}

bool WBRecordingManager::isAudioFeedbackEnabled() const
{
    // Whatever is stored other than "None" counts as enabled, also when nothing is stored;
    // p_updateMonitor checks further before it opens a device.
    return mDefaults.stringForKey(kPreviewDeviceKey) != kNone;
}

void WBRecordingManager::selectRecordDeviceWithUID(const QString& uid)
{
    // The take keeps its device to its end; the switch waits for it.
    if (mRecording) {
        mPendingRecordDevice = uid;
        return;
    }
    // When the UID is unchanged, unknown or cannot record, the code falls through to the end and
    // writes this device back, so the defaults do not keep a choice that was refused.
    const QString current = mRecordDevice;
    WBAudioDevice device;
    if (mSession && current != uid && p_findDevice(uid, &device)) {
        const bool wasPreviewing = isPreviewing();
        // startPreview returns at once while a preview runs, so the old one has to end before the
        // new device can be opened.
        stopPreview();
        if (!device.canRecord) {
            logError(__LINE__, __func__, kErrorWrongDevice);
            // The old device goes on being previewed.
            if (wasPreviewing)
                startPreview();
        } else {
            mRecordDevice = device.uid;
            // The new device is previewed where the old one was; nothing opens it otherwise.
            if (wasPreviewing)
                startPreview();
            // The chain goes with the old device; the next take builds its own.
            p_removeAudioUnits();
            mDefaults.setObject(kRecordDeviceKey, device.uid);
            return;
        }
    }
    if (!current.isEmpty())
        mDefaults.setObject(kRecordDeviceKey, current);
}

void WBRecordingManager::selectPreviewDeviceWithUID(const QString& uid)
{
    if (mRecording) {
        mPendingPreviewDevice = uid;
        return;
    }
    const QString current = mPreviewDevice;
    if (!mSession)
        return;
    // mPreviewDevice keeps the last device while "None" is stored. Choosing X, then "None", then X
    // again arrives here, and storing X is what turns the monitoring back on.
    if (current == uid) {
        mDefaults.setObject(kPreviewDeviceKey, uid);
        setFeedbackVolume(mDefaults.objectForKey(kFeedbackVolumeKey));
        return;
    }
    WBAudioDevice device;
    if (uid != kNone && p_findDevice(uid, &device)) {
        const bool wasPreviewing = isPreviewing();
        stopPreview();
        if (device.canPreview) {
            mPreviewDevice = device.uid;
            if (wasPreviewing)
                startPreview();
            mDefaults.setObject(kPreviewDeviceKey, device.uid);
            // The defaults now name the new device, so the p_updateMonitor call inside can open
            // it; the one made by startPreview still compared with the UID stored before.
            setFeedbackVolume(mDefaults.objectForKey(kFeedbackVolumeKey));
            return;
        }
        logError(__LINE__, __func__, kErrorWrongDevice);
        if (wasPreviewing)
            startPreview();
    }
    // "None", an unlisted device and one that cannot play all end here with monitoring off.
    // mPreviewDevice is left as it was.
    mDefaults.setObject(kPreviewDeviceKey, kNone);
    setFeedbackVolume(mDefaults.objectForKey(kFeedbackVolumeKey));
}

void WBRecordingManager::setFeedbackVolume(const QVariant& volume)
{
    if (!mSession)
        return;
    float gain = volume.isValid() ? volume.toFloat() : 0.0f;
    if (isAudioFeedbackEnabled()) {
        const QString stored = mDefaults.stringForKey(kPreviewDeviceKey);
        WBAudioDevice device;
        // Brings mPreviewDevice in line with the stored UID when that device is listed;
        // p_updateMonitor opens a monitor only when the two agree.
        if (p_findDevice(stored, &device))
            mPreviewDevice = device.uid;
    } else {
        gain = 0;
    }
    // Set before p_updateMonitor, so that a device it opens finds the gain in place.
    mSession->setMonitorGain(gain);
    p_updateMonitor();
}

void WBRecordingManager::p_updateMonitor()
{
    if (!mSession || !mSession->isRunning())
        return;
    const bool wanted = isAudioFeedbackEnabled() &&
                        mDefaults.stringForKey(kPreviewDeviceKey) == mPreviewDevice &&
                        !mPreviewDevice.isEmpty();
    // An empty sink stands for no monitoring. Comparing it with the current one keeps repeated
    // calls, such as each volume change, from setting the same device again.
    const QString sink = wanted ? mPreviewDevice : QString();
    if (sink == mSession->monitorDevice())
        return;
    if (int error = mSession->setMonitorDevice(sink))
        logError(__LINE__, __func__, error);
}

void WBRecordingManager::p_checkMonitor()
{
    // A monitoring device that went ends the monitoring, not the capture.
    if (const int error = mSession->monitorFailure()) {
        logError(__LINE__, __func__, error);
        // Only the session's monitor is cleared; the choice stored in the defaults stays.
        mSession->setMonitorDevice(QString());
    }
}

bool WBRecordingManager::p_readDeviceList(std::vector<WBAudioDevice>* devices,
                                          WBRecordingFailure* failure)
{
    const int error = mBackend ? mBackend->deviceList(devices) : -1;
    if (error == 0)
        return true;
    logError(__LINE__, __func__, error);
    fail(failure, WBLocalizedString("Could Not Get Device List"),
         WBLocalizedString("Trouble updating device list (Error %1)").arg(error));
    return false;
}

bool WBRecordingManager::recordDeviceItems(std::vector<WBDeviceMenuItem>* items,
                                           WBRecordingFailure* failure)
{
    // Emptied before the list is read, so a caller that wants to keep its old items on failure
    // must pass another vector.
    items->clear();
    std::vector<WBAudioDevice> devices;
    if (!p_readDeviceList(&devices, failure))
        return false;
    const QString selected = mDefaults.stringForKey(kRecordDeviceKey);
    const qint64 self = qint64(getpid());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const WBAudioDevice& device = devices[i];
        if (!device.canRecord)
            continue;
        WBDeviceMenuItem item;
        item.title = device.name;
        item.enabled = device.isAlive;
        // A hogPid of -1 means that no process holds the device, and our own hold is not shown.
        // "Mic" held by process 4711 becomes "Mic [hogged by 4711]". The two-argument arg() fills
        // both places in one pass, so a "%2" in a device name is left alone.
        if (device.isAlive && device.hogPid != -1 && device.hogPid != self)
            item.title = WBLocalizedString("%1 [hogged by %2]")
                             .arg(device.name, QString::number(device.hogPid));
        item.uid = device.uid;
        // Counts the skipped devices too: if only the first and third of three can record, their
        // tags are 0 and 2.
        item.tag = int(i);
        item.selected = device.uid == selected;
        items->push_back(item);
    }
    return true;
}

bool WBRecordingManager::previewDeviceItems(std::vector<WBDeviceMenuItem>* list,
                                            WBRecordingFailure* failure)
{
    std::vector<WBDeviceMenuItem>& items = *list;
    items.clear();
    WBDeviceMenuItem none;
    none.title = kNone;
    none.uid = kNone;
    // Added before the list is read, so both fixed entries are there even when the reading fails.
    items.push_back(none);
    WBDeviceMenuItem separator;
    separator.separator = true;
    separator.enabled = false;
    items.push_back(separator);
    std::vector<WBAudioDevice> devices;
    if (!mSession)
        return true;
    if (!p_readDeviceList(&devices, failure))
        return false;
    const QString selected = mDefaults.stringForKey(kPreviewDeviceKey);
    bool anySelected = false;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const WBAudioDevice& device = devices[i];
        if (!device.canPreview)
            continue;
        WBDeviceMenuItem item;
        item.title = device.name;
        item.uid = device.uid;
        item.tag = int(i);
        item.selected = device.uid == selected;
        anySelected = anySelected || item.selected;
        items.push_back(item);
    }
    // "None" is marked also when the stored device is not listed, so a list that was read always
    // has a selected entry.
    items.front().selected = !anySelected;
    return true;
}

void WBRecordingManager::openSoundPreferencePanel(std::function<void()> failed)
{
    WBDesktopLauncher::launch(
        {{QStringLiteral("pavucontrol")},
         {QStringLiteral("gnome-control-center"), QStringLiteral("sound")},
         {QStringLiteral("systemsettings"), QStringLiteral("kcm_pulseaudio")}},
        this, [failed = std::move(failed)](bool worked) {
            if (!worked) {
                WBLog(QStringLiteral("No sound settings program could be started"));
                // The default argument is an empty function, and calling one would throw.
                if (failed)
                    failed();
            }
        });
}
