#include "AppDelegate.h"

#include "WBAboutPanelWindowController.h"
#include "WBAction.h"
#include "WBActionButton.h"
#include "WBActionsPreferencesController.h"
#include "WBActiveActionsController.h"
#include "WBAlertPresenter.h"
#include "WBCommandLine.h"
#include "WBCrashReporter.h"
#include "WBDeferredPurge.h"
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
#include "WBMainMenu.h"
#include "WBMainWindow.h"
#include "WBManagedObjectContext.h"
#include "WBMenuBarMode.h"
#include "WBNoGlobalShortcut.h"
#include "WBNotesModel.h"
#include "WBNotesWindow.h"
#include "WBNotesWindowController.h"
#include "WBNotificationCenter.h"
#include "WBPaths.h"
#include "WBPkexecAuthorizer.h"
#include "WBPortalGlobalShortcut.h"
#include "WBPreferencesController.h"
#include "WBPulseBackend.h"
#include "WBRecordWindowController.h"
#include "WBRecordingManager.h"
#include "WBRecordingPreferencesController.h"
#include "WBRemindActionHandler.h"
#include "WBReminder.h"
#include "WBRemindersController.h"
#include "WBRemindersWindow.h"
#include "WBSettingsWarning.h"
#include "WBShortcutWay.h"
#include "WBSleepMonitor.h"
#include "WBSpawnToolRunner.h"
#include "WBStandardResponder.h"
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
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcessEnvironment>
#include <QSessionManager>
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

// Ends the main loop. The windows are closed first; one that refuses does not keep the program
// running.
void endMainLoop()
{
    QCoreApplication::quit();
    QCoreApplication::exit(0);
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

const char* const kWBApplicationWillTerminateNotification =
    "WB_Z_APPLICATION_WILL_TERMINATE_NOTIFICATION";

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent),
      mCurrentFilepath(WBPaths::systemSoundsFolder() + QStringLiteral("/alarm-clock-elapsed.oga")),
      mLibrary(new WBLibrary(libraryModel(), presentStoreError, this)),
      mSettingsWarning(new WBSettingsWarning(WBUserDefaults::standardUserDefaults(), this)),
      mPurge(std::make_unique<WBDeferredPurge>(*mLibrary))
{
    connect(qApp, &QGuiApplication::commitDataRequest, this, &AppDelegate::p_commitData);
}

AppDelegate::~AppDelegate()
{
    // The windows and the actions go before the library their objects live in.
    delete mPreferencesController;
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
    WBRecordingManager* engine = WBRecordingManager::defaultManager();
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
    mIsMenuApp = WBMenuBarMode::runsAsMenuApp(WBMenuBarMode::readIsMenuApp(),
                                              WBStatusItem::isSystemTrayAvailable());
    WBUserDefaults::standardUserDefaults().setObject(QStringLiteral("hideDockAndMenu"), mIsMenuApp);
    mDeleteFolderCandidates.clear();
    p_buildMainMenu();
    mActionsController = new WBActiveActionsController(managedObjectContext(),
                                                       WBUserDefaults::standardUserDefaults(), this,
                                                       WBActionServices{mLibrary, this}, this);
    mActionsController->setMainActionsMenu(mMainMenu->submenuWithTag(WBMainMenu::kActionsMenuTag));
    mActionsController->setCurrentActionItem(
        mMainMenu->recorderItemAt(WBMainMenu::kCurrentActionItemIndex));
    return true;
}

void AppDelegate::awakeFromNib()
{
    // Reminders due from here on fire, however late the arming comes.
    mLaunchTime = QDateTime::currentDateTimeUtc();
}

void AppDelegate::applicationDidFinishLaunching()
{
    WBRecordWindowController* recorder = recordWindowController();
    if (!WBShowRecordWindowAtLaunch) {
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
    if (mLaunchComplete || !mActionsController || mQuitRequests.hasTerminated())
        return;
    mLaunchComplete = true;
    p_setUpHotKey();
    p_makeRemindersController();
    if (mIsMenuApp) {
        p_buildStatusMenu();
        mMenuIcon = new WBStatusItem(oStatusMenu, this);
    }
    mActionsController->awakeFromNib();
    mRemindersController->awakeFromNib(mLaunchTime);
    p_buildHelpMenu();
    WBCrashReporterCheckForCrash();
    mSettingsWarning->start();
    // The library's system folder is made once the window is up.
    newRecordingsFolder();
    mActionsController->applicationDidFinishLaunching();
    emit launchCompleted();
    // These steps are the launch's last: a quit asked for meanwhile (their alerts serve the
    // bus, the signals and the tray) is decided now, and later ones as they come.
    mLaunchEnded = true;
    if (p_decideQuitRequests())
        endMainLoop();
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
            *WBRecordingManager::defaultManager(),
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
            collaborators.menuBarFactory = [menu](QWidget* parent) {
                return menu->createCompactMenuBar(parent);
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
        &WBAlertPresenter::runModal, [this] { quitApplication(); },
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
    setQuitReminders({[reminders] { return reminders->existsUnfiredReminders(); },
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

WBRemindersWindow* AppDelegate::remindersWindowController() const
{
    return mRemindersWindowController;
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
            [this](const QString& path) { mDeleteFolderCandidates.append(path); },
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

WBNotesWindowController* AppDelegate::notesWindowController() const
{
    return mNotesWindowController;
}

void AppDelegate::gotoWebsite()
{
    WBWorkspace::openURL(QUrl(QString::fromLatin1(kWBCompanyWebSite)));
}

void AppDelegate::sendFeedback()
{
    p_sendSupportEmailTo(QString::fromLatin1(kWBSupportEmail));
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
    p_requestQuit({mSkipReminderExistsMsg, false});
}

void AppDelegate::p_requestQuit(const WBQuitRequests::Request& request)
{
    WBNotificationCenter::defaultCenter().post(
        QString::fromLatin1(kWBApplicationWillTerminateNotification));
    mQuitRequests.ask(request);
    QTimer::singleShot(0, this, &AppDelegate::p_terminate);
}

bool AppDelegate::shouldEndLaunch(bool lastStep)
{
    p_decideQuitRequests();
    // Without init there are no later steps (p_completeLaunch) to end the launch.
    if (lastStep && !mActionsController)
        mLaunchEnded = true;
    return mQuitRequests.hasTerminated();
}

bool AppDelegate::applicationShouldTerminate()
{
    mPurge->destroyDeletedManagedObjects(mDeleteFolderCandidates,
                                         mQuitReminders.destroyDeletedReminders);
    const bool terminate = p_saveForTermination();
    const bool confirmed = p_confirmQuitWithReminders();
    if (terminate && confirmed)
        return true;
    mSkipReminderExistsMsg = false;
    return false;
}

bool AppDelegate::p_saveForTermination()
{
    WBManagedObjectContext* context = mLibrary->existingManagedObjectContext();
    if (!context)
        return true;
    if (!context->commitEditing())
        return false;
    // The purged files go to the Trash only once their objects' deletion is saved.
    WBStoreError error;
    if (!context->hasChanges() || context->save(&error)) {
        mPurge->movePendingPathsToTrash();
        return true;
    }
    presentError(error);
    WBAlert alert;
    alert.message = WBLocalizedString("Could not save changes while quitting. Quit anyway?");
    alert.buttons = {WBLocalizedString("Quit"), WBLocalizedString("Cancel")};
    return WBAlertPresenter::runModal(alert) == 0;
}

bool AppDelegate::p_confirmQuitWithReminders()
{
    if (mSkipReminderExistsMsg || !mQuitReminders.existsUnfiredReminders ||
        !mQuitReminders.existsUnfiredReminders())
        return true;
    // Asked from the tray, the question must not open behind another program's window.
    p_activateApplication();
    WBAlert alert;
    alert.title = WBLocalizedString("You Have Reminders!");
    alert.message =
        WBLocalizedString("You won't be notified of your reminders if you quit. Quit anyway?");
    alert.buttons = {WBLocalizedString("Quit"), WBLocalizedString("Cancel")};
    alert.activates = true;
    return WBAlertPresenter::runModal(alert) == 0;
}

void AppDelegate::p_activateApplication()
{
    QWidget* window = QApplication::activeWindow();
    WBRecordWindowController* recorder = existingRecordWindowController();
    if (!window && recorder && recorder->isWindowLoaded() && recorder->window()->isVisible())
        window = recorder->window();
    if (!window) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = widget->windowType();
            if (widget->isVisible() && (type == Qt::Window || type == Qt::Dialog)) {
                window = widget;
                break;
            }
        }
    }
    if (!window)
        return;
    window->raise();
    window->activateWindow();
}

void AppDelegate::p_commitData(QSessionManager& manager)
{
    // Without a way to ask the user, the reminders question cannot be put.
    if (!manager.allowsInteraction())
        mSkipReminderExistsMsg = true;
    if (mQuitRequests.hasTerminated())
        return;
    mQuitRequests.ask({mSkipReminderExistsMsg, false});
    // During the launch, or while a quit's question is up, the request waits for its turn and
    // the session is not held up.
    if (!mLaunchEnded || mQuitRequests.isDeciding())
        return;
    // The session manager expects the program to end after this returns, not inside it.
    if (p_decideQuitRequests())
        QTimer::singleShot(0, qApp, endMainLoop);
    else
        manager.cancel();
}

void AppDelegate::activateIfNeeded()
{
    if (!WBMustActivate)
        return;
    if (WBRecordWindowController* recorder = existingRecordWindowController()) {
        if (recorder->isWindowLoaded() && recorder->window()->isVisible()) {
            recorder->window()->raise();
            recorder->window()->activateWindow();
        }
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
    connect(mMainMenu, &WBMainMenu::unhandled, this,
            [this](const QString& selector, QAction*) { p_performMenuItem(selector); });
    // Asked last: the window and editing items for whatever has the focus.
    mMainMenu->addResponder(this, WBStandardResponder::make([this]() -> WBUndoStack* {
                                WBManagedObjectContext* context =
                                    mLibrary->existingManagedObjectContext();
                                return context ? context->undoManager() : nullptr;
                            }));
    // Asked only before the recorder window is made (a launch with "-S"): recording and
    // choosing an effect open it and go on there; without it there is no take.
    const auto opensRecorder = [](const QString& selector) {
        return selector == QLatin1String("firstButtonPressed") ||
               selector == QLatin1String("selectEffect");
    };
    const auto needsTake = [](const QString& selector) {
        return selector == QLatin1String("save") ||
               selector == QLatin1String("secondButtonPressed") ||
               selector == QLatin1String("performCurrentAction");
    };
    WBMainMenu::Responder responder;
    responder.perform = [this, opensRecorder](const QString& selector, QAction* item) {
        if (opensRecorder(selector)) {
            openRecorderWindow();
            return existingRecordWindowController() && mMainMenu->perform(item);
        }
        if (selector != QLatin1String(WBActiveActionsController::kPerformSelector))
            return false;
        mActionsController->performActionWithMenuItem(item);
        return true;
    };
    responder.validate = [this, opensRecorder, needsTake](const QString& selector,
                                                          QAction* item) -> std::optional<bool> {
        if (selector == QLatin1String(WBActiveActionsController::kPerformSelector))
            return mActionsController->validateMenuItem(item);
        if (opensRecorder(selector))
            return true;
        if (needsTake(selector))
            return false;
        return std::nullopt;
    };
    mMainMenu->addResponder(this, responder);
}

void AppDelegate::p_buildStatusMenu()
{
    oStatusMenu = new QMenu();
    connect(this, &QObject::destroyed, oStatusMenu, &QObject::deleteLater);
    WBMainMenu::addItem(oStatusMenu, WBLocalizedString("Open Recorder"), "openRecorderWindow");
    WBMainMenu::addItem(oStatusMenu, WBLocalizedString("Notes"), "openNotesWindow");
    WBMainMenu::addItem(oStatusMenu, WBLocalizedString("Reminders"), "openRemindersWindow");
    oStatusMenu->addSeparator();
    for (int tag : {WBMainMenu::kRecorderMenuTag, WBMainMenu::kActionsMenuTag})
        if (QMenu* menu = mMainMenu->submenuWithTag(tag))
            oStatusMenu->addMenu(menu);
    // The File menu's own item: the main menu sends it.
    QAction* saveAs = mMainMenu->saveAsItem();
    oStatusMenu->addAction(saveAs);
    oStatusMenu->addSeparator();
    WBMainMenu::addItem(oStatusMenu, WBLocalizedString("About Warblet"), "openAboutWindow");
    WBMainMenu::addItem(oStatusMenu, WBLocalizedString("Preferences..."), "openPreferencesWindow");
    WBMainMenu::addItem(oStatusMenu, WBLocalizedString("Quit Warblet"), "quitApplication");
    connect(oStatusMenu, &QMenu::aboutToShow, this, [this] { mMainMenu->validate(oStatusMenu); });
    // Closed, Save As takes its key again; performing it asks the chain.
    connect(oStatusMenu, &QMenu::aboutToHide, this, [saveAs] { saveAs->setEnabled(true); });
    connect(oStatusMenu, &QMenu::triggered, this, [this, saveAs](QAction* item) {
        if (oStatusMenu->actions().contains(item) && !item->menu() && item != saveAs)
            mMainMenu->perform(item);
    });
}

void AppDelegate::p_buildHelpMenu()
{
    QMenu* help = mMainMenu ? mMainMenu->submenuWithTag(WBMainMenu::kHelpMenuTag) : nullptr;
    if (!help)
        return;
    WBMainMenu::addItem(help, QString(), nullptr);
    WBMainMenu::addItem(help, WBLocalizedString("Visit Wickbourne"), "gotoWebsite");
    WBMainMenu::addItem(help, WBLocalizedString("Email Support..."), "sendFeedback");
}

void AppDelegate::p_performMenuItem(const QString& selector)
{
    p_completeLaunch();
    if (selector == QLatin1String("openRecorderWindow"))
        openRecorderWindow();
    else if (selector == QLatin1String("openRemindersWindow"))
        openRemindersWindow();
    else if (selector == QLatin1String("openNotesWindow"))
        openNotesWindow();
    else if (selector == QLatin1String("openAboutWindow"))
        openAboutWindow();
    else if (selector == QLatin1String("quitApplication"))
        quitApplication();
    else if (selector == QLatin1String("gotoWebsite"))
        gotoWebsite();
    else if (selector == QLatin1String("sendFeedback"))
        sendFeedback();
    else if (selector == QLatin1String("openPreferencesWindow"))
        openPreferencesWindow();
    else if (selector == QLatin1String("showHelp"))
        showHelp();
}

void AppDelegate::p_sendSupportEmailTo(const QString& recipient)
{
    WBSupportWindowController::sharedController()
        ->openSupportEmailWindowForRecipientWithAdditionalAttachments(recipient);
}

void AppDelegate::p_terminate()
{
    // Before the main loop, the launch decides at the end of its step (shouldEndLaunch).
    if (mLaunchEnded && p_decideQuitRequests())
        endMainLoop();
}

bool AppDelegate::p_decideQuitRequests()
{
    while (const std::optional<WBQuitRequests::Request> request = mQuitRequests.next()) {
        // A cancelled quit cleared the flag; the request that skips the question keeps it.
        if (request->skipsReminderQuestion)
            mSkipReminderExistsMsg = true;
        const bool terminate = applicationShouldTerminate();
        mQuitRequests.decided(terminate);
        if (terminate) {
            p_willTerminate(request->relaunches);
            return true;
        }
    }
    return false;
}

void AppDelegate::p_willTerminate(bool relaunch)
{
    if (mRemindersController)
        mRemindersController->applicationWillTerminate();
    if (WBRecordWindowController* recorder = existingRecordWindowController())
        recorder->stopRecordingAndPlayback();
    // A relaunch waits for a quit that does happen.
    if (relaunch && mRelaunchHook)
        mRelaunchHook();
}

// The hot key, the preferences window and the help book.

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
    const WBHelpOpener help = [this](const QString& anchor) { showHelpForAnchor(anchor); };
    WBPreferencesController::Panes panes;
    panes.general = [this, help] {
        return new WBGeneralPreferencesController(
            {WBUserDefaults::standardUserDefaults(), *mHotKeyManager, WBAutostart(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/warblet-helper"),
             [this] { return mIsMenuApp; }, [this] { relaunchApplication(); },
             WBMenuBarMode::writeIsMenuApp, help, WBPaths::systemSoundsFolder()});
    };
    panes.recording = [help] {
        return new WBRecordingPreferencesController({*WBRecordingManager::defaultManager(),
                                                     WBUserDefaults::standardUserDefaults(),
                                                     *WBPulseBackend::shared(), help});
    };
    panes.actions = [this, help] {
        return new WBActionsPreferencesController(
            {managedObjectContext(), [this] { return saveAction(); }, help});
    };
    mPreferencesController =
        new WBPreferencesController(WBUserDefaults::standardUserDefaults(), panes, this);
}

void AppDelegate::showHelpForAnchor(const QString& anchor)
{
    WBHelpBook::show(anchor);
}

void AppDelegate::relaunchApplication()
{
    setSkipReminderExistsMsg(true);
    p_requestQuit({true, true});
}

void AppDelegate::setCurrentFilepath(const QString& path)
{
    if (path == mCurrentFilepath)
        return;
    mCurrentFilepath = path;
    emit currentFilepathChanged(path);
}

QString AppDelegate::applicationSupportFolder() const
{
    return mLibrary->applicationSupportFolder();
}

QString AppDelegate::notesFolder() const
{
    return mLibrary->notesFolder();
}

std::shared_ptr<const WBManagedObjectModel> AppDelegate::managedObjectModel() const
{
    return mLibrary->managedObjectModel();
}

std::optional<WBFetchRequest> AppDelegate::fetchRequestTemplateForName(const QString& name) const
{
    return mLibrary->fetchRequestTemplateForName(name);
}

WBPersistentStoreCoordinator* AppDelegate::persistentStoreCoordinator()
{
    return mLibrary->persistentStoreCoordinator();
}

void AppDelegate::openStoresAhead()
{
    mLibrary->openStoresAhead();
}

WBPersistentStore* AppDelegate::notesPersistentStore()
{
    return mLibrary->notesPersistentStore();
}

WBManagedObjectContext* AppDelegate::managedObjectContext()
{
    return mLibrary->managedObjectContext();
}

WBUndoStack* AppDelegate::windowWillReturnUndoManager()
{
    return mLibrary->undoManager();
}

bool AppDelegate::saveAction()
{
    return mLibrary->save();
}

WBFolder* AppDelegate::newRecordingsFolder()
{
    return WBFolder::newRecordingsFolder(*mLibrary);
}

void AppDelegate::presentError(const WBStoreError& error)
{
    mLibrary->presentError(error);
}
