#include "WBLaunch.h"

#include "WBAlertPresenter.h"
#include "WBApplication.h"
#include "WBCrashReporter.h"
#include "WBIconFamily.h"
#include "WBInstanceLock.h"
#include "WBLibrary.h"
#include "WBLocalizedString.h"
#include "WBPaths.h"
#include "WBQuitPath.h"
#include "WBRecordingManager.h"
#include "WBScriptingService.h"
#include "WBSingleInstance.h"
#include "WBSystemTrayProbe.h"
#include "WBUpdater.h"
#include "WBUserDefaults.h"
#include "WBWindowManager.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtDebug>

#include <future>
#include <utility>

namespace {

// Another Warblet of this user holds the library; this one leaves it alone.
void showAlreadyRunning()
{
    WBAlert alert;
    alert.title = WBLocalizedString("Warblet Is Already Running");
    alert.message = WBLocalizedString(
        "Another Warblet is running for this user. Only one can use the library at a time, so "
        "this one quits.");
    alert.buttons = {WBLocalizedString("Quit")};
    qWarning().noquote() << alert.title << "--" << alert.message;
    WBAlertPresenter::runModal(alert);
}

} // namespace

WBLaunch::WBLaunch(Collaborators collaborators, QObject* parent)
    : QObject(parent), mOptions(collaborators.options), mLibrary(collaborators.library),
      mQuit(collaborators.quit), mCrashReporter(collaborators.crashReporter),
      mUpdater(collaborators.updater), mDefaults(collaborators.defaults),
      mSteps(std::move(collaborators.steps))
{
    connect(&mQuit, &WBQuitPath::quitRequested, this, &WBLaunch::p_quitRequested);
    // The relaunch of an update asks nothing about reminders.
    connect(&mUpdater, &WBUpdater::willRelaunch, this,
            [this] { mQuit.setSkipReminderExistsMsg(true); });
}

int WBLaunch::run(WBApplication& application, WBScriptingService& scripting,
                  const QStringList& urls)
{
    // One instance per user: a second launch hands its request to the first and ends.
    if (scripting.registerOnBus() == WBScriptingService::Registration::NameTaken)
        return WBSingleInstance::handOff(urls) ? 0 : 1;
    // Without a session bus the name proves nothing; the lock beside the library does.
    const WBInstanceLock instance(WBPaths::applicationSupportFolder() +
                                  QStringLiteral("/.instance-lock"));
    if (!instance.isHeld()) {
        showAlreadyRunning();
        return 1;
    }
    // Only the one instance opens the library and looks for a tray, while the rest starts.
    mLibrary.openStoresAhead();
    WBSystemTrayProbe::startAhead();
    // A standard control asks every image-format plugin about its first icon; they load here.
    const std::future<void> imageFormats =
        std::async(std::launch::async, [] { QImageReader::supportedImageFormats(); });
    // The font database is filled meanwhile, and the interface font matched: the first
    // window's text finds them ready.
    const std::future<void> fonts =
        std::async(std::launch::async, [] { QFontMetrics(QGuiApplication::font()).height(); });
    // The program's icon is read meanwhile; the windows get it before the first is shown. Each
    // window sends its sizes to the X server; window managers draw none larger than 128 px,
    // and larger views take the icon theme's.
    std::future<QList<QImage>> windowIcon = std::async(
        std::launch::async, [] { return WBIconFamily::images(QStringLiteral("appIcon"), 128); });

    // A quit asked for during a step of the launch (its alerts serve the bus, the signals and
    // the tray) ends the program once that step is over.
    if (!init())
        return 1;
    if (shouldEndLaunch())
        return 0;
    awakeFromNib();
    if (shouldEndLaunch())
        return 0;
    return application.run({[this] {
                                mCheckingForCrash = true;
                                mCrashReporter.checkForCrash(true);
                                mCheckingForCrash = false;
                            },
                            [this, &application, &windowIcon, urls] {
                                application.setWindowIcon(WBIconFamily::icon(windowIcon.get()));
                                applicationDidFinishLaunching();
                                for (const QString& url : urls)
                                    mSteps.openURL(url);
                            },
                            [this](bool lastStep) { return shouldEndLaunch(lastStep); }});
}

bool WBLaunch::init()
{
    WBRecordingManager* engine = mSteps.engine();
    if (!engine->hasAudioChannel()) {
        WBAlert alert;
        alert.title = engine->channelFailure().title;
        alert.message = engine->channelFailure().message;
        alert.critical = true;
        WBAlertPresenter::runModal(alert);
        return false;
    }
    if (engine->recordingDevicesCount() == 0) {
        WBAlert alert;
        alert.title = WBLocalizedString("No Recording Devices");
        alert.message = WBLocalizedString(
            "Please run the program again when you have a recording device plugged-in.");
        alert.buttons = {WBLocalizedString("Quit")};
        alert.critical = true;
        WBAlertPresenter::runModal(alert);
        return false;
    }
    mIsMenuApp = mSteps.build();
    mBuilt = true;
    return true;
}

void WBLaunch::awakeFromNib()
{
    mLaunchTime = QDateTime::currentDateTimeUtc();
}

void WBLaunch::applicationDidFinishLaunching()
{
    mSteps.makeRecorder();
    if (mOptions.showRecordWindowAtLaunch) {
        p_showRecorder();
        return;
    }
    // Started without its window: in the tray mode the icon is the way in; in the taskbar mode
    // the recorder waits minimized, its taskbar entry there to bring it up (a bare X server,
    // without a taskbar, would show it).
    if (!mIsMenuApp && WBWindowManager::keepsWindowsMinimized()) {
        QWidget* window = mSteps.recorderWindow();
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
        window->show();
    }
    QTimer::singleShot(0, this, &WBLaunch::completeLaunch);
}

void WBLaunch::p_showRecorder()
{
    QWidget* window = mSteps.showRecorder();
    // Bringing the application to the front means bringing its window: once it is shown.
    activateIfNeeded(window);
    // The rest of the launch waits for the window's first frame, or a second at most for a
    // window that is not exposed.
    if (QWindow* frame = window->windowHandle())
        frame->installEventFilter(this);
    QTimer::singleShot(1000, this, &WBLaunch::completeLaunch);
}

bool WBLaunch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && !mComplete) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, &WBLaunch::completeLaunch);
    }
    return QObject::eventFilter(watched, event);
}

void WBLaunch::completeLaunch()
{
    // One crash check at a time: during the first one's window the launch has not gone that far.
    if (mComplete || !mBuilt || mCheckingForCrash || mQuit.hasTerminated())
        return;
    mComplete = true;
    const bool runningSteps = std::exchange(mRunningSteps, true);
    mSteps.complete();
    // A crash report that a quit on its way would only close waits for the next launch.
    if (!mClosingAlerts)
        mCrashReporter.checkForCrash(false);
    if (mDefaults.boolForKey(QStringLiteral("checkUpdateAtStartup")))
        mUpdater.checkForUpdatesInBackground();
    mSteps.finish();
    emit completed();
    // These steps are the launch's last: a quit asked for meanwhile (their alerts serve the
    // bus, the signals and the tray) is decided now, and later ones as they come.
    p_endClosingAlerts();
    mRunningSteps = runningSteps;
    mQuit.launchDidEnd();
}

std::optional<QString> WBLaunch::heldBy() const
{
    if (!mRunningSteps)
        return std::nullopt;
    const QWidget* window = QApplication::activeModalWidget();
    return window ? window->windowTitle() : QString();
}

bool WBLaunch::shouldEndLaunch(bool lastStep)
{
    // After the last step before the main loop, what acts waits only for the last steps.
    if (lastStep)
        mRunningSteps = false;
    p_endClosingAlerts();
    // Without init there are no later steps (completeLaunch) to end the launch.
    return mQuit.shouldEndLaunch(lastStep && !mBuilt);
}

void WBLaunch::activateIfNeeded(QWidget* window) const
{
    if (!mOptions.mustActivate || !window)
        return;
    window->raise();
    window->activateWindow();
}

void WBLaunch::p_quitRequested()
{
    // After the launch a quit is decided from whatever event loop it came in; one asked for
    // while a quit's own question is up waits for its answer.
    if (mQuit.hasLaunchEnded() || mQuit.isDeciding())
        return;
    mClosingAlerts = true;
    WBAlertPresenter::setClosingAlerts(true);
    mCrashReporter.closeWindow();
}

void WBLaunch::p_endClosingAlerts()
{
    if (!mClosingAlerts)
        return;
    mClosingAlerts = false;
    WBAlertPresenter::setClosingAlerts(false);
}
