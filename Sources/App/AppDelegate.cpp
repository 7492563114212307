#include "AppDelegate.h"

#include "WBAboutPanelWindowController.h"
#include "WBAction.h"
#include "WBActionButton.h"
#include "WBActionsPreferencesController.h"
#include "WBActiveActionsController.h"
#include "WBAlertPresenter.h"
#include "WBApplicationMenus.h"
#include "WBCrashReporter.h"
#include "WBDesktopConstants.h"
#include "WBEffectTitles.h"
#include "WBErrorPresenter.h"
#include "WBFolder.h"
#include "WBGeneralPreferencesController.h"
#include "WBHelpBook.h"
#include "WBHotKeyManager.h"
#include "WBLibrary.h"
#include "WBLibraryModel.h"
#include "WBLocalizedString.h"
#include "WBLogging.h"
#include "WBLv2EffectUnit.h"
#include "WBMainMenu.h"
#include "WBMainWindow.h"
#include "WBManagedObjectContext.h"
#include "WBMenuBarMode.h"
#include "WBNoGlobalShortcut.h"
#include "WBNotesModel.h"
#include "WBNotesWindow.h"
#include "WBNotesWindowController.h"
#include "WBPaths.h"
#include "WBPkexecAuthorizer.h"
#include "WBPortalGlobalShortcut.h"
#include "WBPreferencesController.h"
#include "WBPulseBackend.h"
#include "WBQuitPath.h"
#include "WBRecordWindowController.h"
#include "WBRecordingManager.h"
#include "WBRecordingPreferencesController.h"
#include "WBRemindActionHandler.h"
#include "WBReminder.h"
#include "WBRemindersController.h"
#include "WBRemindersWindow.h"
#include "WBResources.h"
#include "WBSettingsWarning.h"
#include "WBShortcutWay.h"
#include "WBSkipTaskbarHint.h"
#include "WBSleepMonitor.h"
#include "WBSpawnToolRunner.h"
#include "WBStatusItem.h"
#include "WBSupportURL.h"
#include "WBSupportWindowController.h"
#include "WBUserDefaults.h"
#include "WBValueTransformers.h"
#include "WBWakeplannerManager.h"
#include "WBWorkspace.h"
#include "WBX11GlobalShortcut.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDateTime>
#include <QEvent>
#include <QMenuBar>
#include <QProcessEnvironment>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace {

// Store errors reach the user as every other presented error does, with their code.
void presentStoreError(const WBStoreError& error)
{
    WBError presented;
    presented.domain = QStringLiteral("WBStoreErrorDomain");
    presented.code = error.code;
    presented.localizedDescription = error.description;
    presented.localizedRecoverySuggestion = error.detail;
    WBErrorPresenter::presentError(presented);
}

std::shared_ptr<WBManagedObjectModel> libraryModel()
{
    std::shared_ptr<WBManagedObjectModel> model = WBLibraryModel::make();
    WBAction::useEntityClass(*model);
    WBNotesModel::useEntityClasses(*model);
    WBReminder::useEntityClass(*model);
    return model;
}

} // namespace

AppDelegate::AppDelegate(const WBCommandLine& options, QObject* parent)
    : QObject(parent), mOptions(options),
      mCurrentFilepath(WBPaths::systemSoundsFolder() + QStringLiteral("/alarm-clock-elapsed.oga")),
      mLibrary(new WBLibrary(libraryModel(), presentStoreError, this)),
      mQuit(new WBQuitPath(
          {*mLibrary, [this] { return p_shownRecorderWindow(); }, [this] { p_willTerminate(); }},
          this)),
      mSettingsWarning(new WBSettingsWarning(WBUserDefaults::standardUserDefaults(), this))
{
}

AppDelegate::~AppDelegate()
{
    // The windows and the actions go before the library their objects live in.
    delete mPreferencesController;
    delete mPreparedMenuBar.data();
    delete mRecordWindowController.data();
    delete mRemindersWindowController.data();
    delete mNotesWindowController.data();
    delete mActionsController;
    delete mRemindersController;
    delete mLibrary;
}

bool AppDelegate::init()
{
    WBInitializeValueTransformers();
    WBRecordingManager& engine = recordingManager();
    if (!engine.hasAudioChannel()) {
        WBAlert alert;
        alert.title = engine.channelFailure().title;
        alert.message = engine.channelFailure().message;
        alert.critical = true;
        WBAlertPresenter::runModal(alert);
        return false;
    }
    if (engine.recordingDevicesCount() == 0) {
        WBAlert alert;
        alert.title = WBLocalizedString("No Recording Devices");
        alert.message = WBLocalizedString(
            "Please run the program again when you have a recording device plugged-in.");
        alert.buttons = {WBLocalizedString("Quit")};
        alert.critical = true;
        WBAlertPresenter::runModal(alert);
        return false;
    }
    // The main menu is made while the tray is looked for.
    p_buildMainMenu();
    mIsMenuApp = WBMenuBarMode::runsAsMenuApp(WBMenuBarMode::readIsMenuApp(),
                                              WBStatusItem::isSystemTrayAvailable());
    WBUserDefaults::standardUserDefaults().setObject(QStringLiteral("hideDockAndMenu"), mIsMenuApp);
    if (mIsMenuApp)
        new WBSkipTaskbarHint(this);
    // The window's menu bar is made and laid out while the library opens on its thread.
    if (!mIsMenuApp && mOptions.showRecordWindowAtLaunch) {
        mPreparedMenuBar = mMainMenu->createCompactMenuBar(nullptr);
        mPreparedMenuBar->sizeHint();
    }
    mActionsController = new WBActiveActionsController(mLibrary->managedObjectContext(),
                                                       WBUserDefaults::standardUserDefaults(), this,
                                                       WBActionServices{mLibrary, this}, this);
    mActionsController->setMainActionsMenu(mMainMenu->submenuWithTag(WBMainMenu::kActionsMenuTag));
    mActionsController->setCurrentActionItem(
        mMainMenu->recorderItemAt(WBMainMenu::kCurrentActionItemIndex));
    p_makeMenus();
    return true;
}

WBRecordingManager& AppDelegate::recordingManager()
{
    if (!mRecordingManager) {
        mEffectUnits = std::make_unique<WBLv2EffectUnitFactory>(WBCaptureSession::kSampleRate);
        mRecordingManager = std::make_unique<WBRecordingManager>(
            WBPulseBackend::shared(), *mEffectUnits, WBUserDefaults::standardUserDefaults(),
            WBResources::path(QStringLiteral("effects.plist")));
    }
    return *mRecordingManager;
}

void AppDelegate::awakeFromNib()
{
    // Reminders due from here on fire, however late the arming comes.
    mLaunchTime = QDateTime::currentDateTimeUtc();
}

void AppDelegate::applicationDidFinishLaunching()
{
    WBRecordWindowController* recorder = recordWindowController();
    if (!mOptions.showRecordWindowAtLaunch) {
        QTimer::singleShot(0, this, &AppDelegate::p_completeLaunch);
        return;
    }
    openRecorderWindowFor(recorder);
    // Bringing the application to the front means bringing its window: once it is shown.
    activateIfNeeded();
    // The rest of the launch waits for the window's first frame, or a second at most for a
    // window that is not exposed.
    if (QWindow* frame = recorder->window()->windowHandle())
        frame->installEventFilter(this);
    QTimer::singleShot(1000, this, &AppDelegate::p_completeLaunch);
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && !mLaunchComplete) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, &AppDelegate::p_completeLaunch);
    }
    return QObject::eventFilter(watched, event);
}

void AppDelegate::p_completeLaunch()
{
    // Before init there is nothing to complete, and after a quit nothing to start.
    if (mLaunchComplete || !mActionsController || mQuit->hasTerminated())
        return;
    mLaunchComplete = true;
    p_setUpHotKey();
    p_makeRemindersController();
    if (mIsMenuApp)
        mMenuIcon = new WBStatusItem(mMenus->statusMenu(), this);
    mActionsController->awakeFromNib();
    mRemindersController->awakeFromNib(mLaunchTime);
    mMenus->addHelpItems();
    WBCrashReporterCheckForCrash();
    mSettingsWarning->start();
    // The library's system folder is made once the window is up.
    WBFolder::newRecordingsFolder(*mLibrary);
    mActionsController->applicationDidFinishLaunching();
    emit launchCompleted();
    // These steps are the launch's last: a quit asked for meanwhile (their alerts serve the
    // bus, the signals and the tray) is decided now, and later ones as they come.
    mQuit->launchDidEnd();
}

void AppDelegate::openRecorderWindow()
{
    p_completeLaunch();
    openRecorderWindowFor(recordWindowController());
}

WBRecordWindowController* AppDelegate::recordWindowController()
{
    if (!mRecordWindowController) {
        WBActiveActionsController* actions = mActionsController;
        WBRecordWindowController::Collaborators collaborators{
            recordingManager(),
            WBUserDefaults::standardUserDefaults(),
            *this,
            actions,
            mMainMenu,
            actions ? WBRecordWindowController::ActionButtonFactory([actions](QWidget* parent) {
                return new WBActionButton(actions, parent);
            })
                    : WBRecordWindowController::ActionButtonFactory()};
        collaborators.movieBackend = WBPulseBackend::shared();
        // In the Dock mode the main menu is the recorder window's menu bar.
        if (!mIsMenuApp && mMainMenu) {
            WBMainMenu* menu = mMainMenu;
            collaborators.menuBarFactory = [this, menu](QWidget* parent) {
                QMenuBar* bar = mPreparedMenuBar;
                mPreparedMenuBar = nullptr;
                if (!bar)
                    return menu->createCompactMenuBar(parent);
                bar->setParent(parent);
                return bar;
            };
        }
        mRecordWindowController = new WBRecordWindowController(collaborators, this);
    }
    return mRecordWindowController;
}

WBRecordWindowController* AppDelegate::existingRecordWindowController() const
{
    return mRecordWindowController;
}

void AppDelegate::openRecorderWindowFor(WBRecordWindowController* recorder)
{
    WBMainWindow* window = recorder->window();
    recorder->showWindow();
    window->raise();
    window->activateWindow();
}

void AppDelegate::openAboutWindow()
{
    auto* panel = new WBAboutPanelWindowController();
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void AppDelegate::p_makeRemindersController()
{
    // Reminders wake the computer through the set-user-ID tool, installed at the first one.
    mToolRunner = std::make_unique<WBSpawnToolRunner>();
    mAuthorizer = std::make_unique<WBPkexecAuthorizer>(*mToolRunner);
    mWakePowerEvents = std::make_unique<WBWakeplannerManager>(
        WBWakeplannerManager::defaultPaths(), *mToolRunner, *mAuthorizer,
        &WBAlertPresenter::runModal, [this] { mQuit->quitApplication(); },
        WBUserDefaults::standardUserDefaults());
    mSleepMonitor = new WBSleepMonitor(
        QDBusConnection::systemBus(), [](const QString& message) { WBLog(message); }, this);
    WBRemindersController::Collaborators collaborators{
        *mLibrary, WBUserDefaults::standardUserDefaults(), *mWakePowerEvents};
    collaborators.sleepMonitor = mSleepMonitor;
    collaborators.soundBackend = [] { return WBPulseBackend::shared(); };
    collaborators.activateIfNeeded = [this] { activateIfNeeded(); };
    mRemindersController = new WBRemindersController(std::move(collaborators), this);
    WBActionHandler::addHandlerClass(WBRemindActionHandler::handlerClass(
        mRemindersController, [this] { return p_mainWindow(); }));
    WBRemindersController* reminders = mRemindersController;
    mQuit->setQuitReminders({[reminders] { return reminders->existsUnfiredReminders(); },
                             [reminders] { return reminders->destroyDeletedReminders(); }});
}

QWidget* AppDelegate::p_mainWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    WBRecordWindowController* recorder = existingRecordWindowController();
    return recorder && recorder->isWindowLoaded() ? recorder->window() : nullptr;
}

void AppDelegate::openRemindersWindow()
{
    p_completeLaunch();
    if (!mRemindersWindowController) {
        mRemindersWindowController = new WBRemindersWindow(*mRemindersController);
        mRemindersWindowController->setAttribute(Qt::WA_DeleteOnClose);
    }
    mRemindersWindowController->show();
    mRemindersWindowController->raise();
    mRemindersWindowController->activateWindow();
}

void AppDelegate::openNotesWindow()
{
    p_completeLaunch();
    if (!mNotesWindowController) {
        WBNotesWindowController::Collaborators collaborators{
            *mLibrary,
            WBUserDefaults::standardUserDefaults(),
            WBPulseBackend::shared(),
            mActionsController,
            mMainMenu,
            [this](const QString& path) { mQuit->addDeleteFolderCandidate(path); },
            nullptr};
        mNotesWindowController = new WBNotesWindowController(collaborators, this);
        WBNotesWindowController* controller = mNotesWindowController;
        connect(controller, &WBNotesWindowController::windowDidClose, this, [this, controller] {
            mNotesWindowController = nullptr;
            controller->deleteLater();
        });
        // In the Dock mode the main menu is the window's menu bar.
        if (!mIsMenuApp && mMainMenu)
            controller->window()->setMenuBar(mMainMenu->createMenuBar(controller->window()));
    }
    mNotesWindowController->showWindow();
}

void AppDelegate::performHotKeyAction()
{
    p_completeLaunch();
    openRecorderWindow();
    if (WBUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("hotkeyStartRecord")))
        recordWindowController()->startStopRecording(this);
}

void AppDelegate::quitApplication()
{
    mQuit->quitApplication();
}

void AppDelegate::setSkipReminderExistsMsg(bool skip)
{
    mQuit->setSkipReminderExistsMsg(skip);
}

bool AppDelegate::shouldEndLaunch(bool lastStep)
{
    // Without init there are no later steps (p_completeLaunch) to end the launch.
    return mQuit->shouldEndLaunch(lastStep && !mActionsController);
}

QWidget* AppDelegate::p_shownRecorderWindow() const
{
    WBRecordWindowController* recorder = existingRecordWindowController();
    if (recorder && recorder->isWindowLoaded() && recorder->window()->isVisible())
        return recorder->window();
    return nullptr;
}

void AppDelegate::activateIfNeeded()
{
    if (!mOptions.mustActivate)
        return;
    if (QWidget* window = p_shownRecorderWindow()) {
        window->raise();
        window->activateWindow();
    }
}

void AppDelegate::stopRecordingAndPlayback()
{
    if (WBRecordWindowController* recorder = existingRecordWindowController())
        recorder->stopRecordingAndPlayback();
}

bool AppDelegate::hasRecording() const
{
    const WBRecordWindowController* recorder = existingRecordWindowController();
    return recorder && recorder->hasRecording();
}

void AppDelegate::startStopRecording()
{
    p_completeLaunch();
    recordWindowController()->startStopRecording(this);
}

void AppDelegate::playOrPause()
{
    p_completeLaunch();
    recordWindowController()->playOrPause(this);
}

void AppDelegate::handleGetURL(const QString& url)
{
    p_completeLaunch();
    const QString recipient = WBSupportURL::recipientForURL(url);
    if (!recipient.isEmpty())
        p_sendSupportEmailTo(recipient);
}

void AppDelegate::p_buildMainMenu()
{
    QList<WBMainMenu::Effect> effects;
    for (const WBEffectTitles::Effect& effect : WBEffectTitles::effects())
        effects.append({effect.tag, effect.title});
    mMainMenu = new WBMainMenu(effects, this);
}

void AppDelegate::p_makeMenus()
{
    const auto open = [this](void (AppDelegate::*opener)()) {
        return [this, opener] { (this->*opener)(); };
    };
    WBApplicationMenus::Commands commands{
        {QStringLiteral("openRecorderWindow"), open(&AppDelegate::openRecorderWindow)},
        {QStringLiteral("openRemindersWindow"), open(&AppDelegate::openRemindersWindow)},
        {QStringLiteral("openNotesWindow"), open(&AppDelegate::openNotesWindow)},
        {QStringLiteral("openAboutWindow"), open(&AppDelegate::openAboutWindow)},
        {QStringLiteral("openPreferencesWindow"), open(&AppDelegate::openPreferencesWindow)},
        {QStringLiteral("quitApplication"), [this] { mQuit->quitApplication(); }},
        {QStringLiteral("gotoWebsite"),
         [] { WBWorkspace::openURL(QUrl(QString::fromLatin1(kWBCompanyWebSite))); }},
        {QStringLiteral("sendFeedback"),
         [this] { p_sendSupportEmailTo(QString::fromLatin1(kWBSupportEmail)); }},
        {QStringLiteral("showHelp"), [] { WBHelpBook::show(QString()); }}};
    WBActiveActionsController* actions = mActionsController;
    mMenus = new WBApplicationMenus(
        {*mMainMenu, std::move(commands), [this] { p_completeLaunch(); },
         [actions](QAction* item) { actions->performActionWithMenuItem(item); },
         [actions](QAction* item) { return actions->validateMenuItem(item); },
         [this] { return existingRecordWindowController() != nullptr; },
         [this]() -> WBUndoStack* {
             WBManagedObjectContext* context = mLibrary->existingManagedObjectContext();
             return context ? context->undoManager() : nullptr;
         }},
        this);
}

void AppDelegate::p_sendSupportEmailTo(const QString& recipient)
{
    WBSupportWindowController::sharedController()
        ->openSupportEmailWindowForRecipientWithAdditionalAttachments(recipient);
}

void AppDelegate::p_willTerminate()
{
    if (mRemindersController)
        mRemindersController->applicationWillTerminate();
    if (WBRecordWindowController* recorder = existingRecordWindowController())
        recorder->stopRecordingAndPlayback();
}

// The hot key and the preferences window.

void AppDelegate::p_setUpHotKey()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    std::unique_ptr<WBGlobalShortcut> registry;
    switch (WBChooseShortcutWay(QProcessEnvironment::systemEnvironment(),
                                [&bus] { return WBPortalGlobalShortcut::isOffered(bus); })) {
    case WBShortcutWay::Portal:
        registry = std::make_unique<WBPortalGlobalShortcut>(
            bus, WBLocalizedString("Open the recorder and start or stop a recording"));
        break;
    case WBShortcutWay::X11Grab:
        registry = std::make_unique<WBX11GlobalShortcut>();
        break;
    case WBShortcutWay::None:
        registry = std::make_unique<WBNoGlobalShortcut>();
        break;
    }
    mHotKeyManager =
        new WBHotKeyManager(std::move(registry), WBUserDefaults::standardUserDefaults(), this);
    mHotKeyManager->setTargetWithAction([this] { performHotKeyAction(); });
}

void AppDelegate::openPreferencesWindow()
{
    p_completeLaunch();
    if (!mPreferencesController)
        p_makePreferencesController();
    mPreferencesController->openPreferencesWindow();
}

void AppDelegate::p_makePreferencesController()
{
    const WBHelpOpener help = WBHelpBook::show;
    WBPreferencesController::Panes panes;
    panes.general = [this, help] {
        return new WBGeneralPreferencesController(
            {WBUserDefaults::standardUserDefaults(), *mHotKeyManager, WBAutostart(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/warblet-helper"),
             [this] { return mIsMenuApp; }, [this] { mQuit->relaunchApplication(); },
             WBMenuBarMode::writeIsMenuApp, help, WBPaths::systemSoundsFolder()});
    };
    panes.recording = [this, help] {
        return new WBRecordingPreferencesController({recordingManager(),
                                                     WBUserDefaults::standardUserDefaults(),
                                                     *WBPulseBackend::shared(), help});
    };
    panes.actions = [this, help] {
        return new WBActionsPreferencesController(
            {mLibrary->managedObjectContext(), [this] { return mLibrary->save(); }, help});
    };
    mPreferencesController =
        new WBPreferencesController(WBUserDefaults::standardUserDefaults(), panes, this);
}

void AppDelegate::setCurrentFilepath(const QString& path)
{
    if (path == mCurrentFilepath)
        return;
    mCurrentFilepath = path;
    emit currentFilepathChanged(path);
}
