/*
 * Ties the application's parts together: the library, quit path, launch and scripting target are
 * made in the constructor, the windows when they are first needed. WBLaunch drives the start
 * through closures: p_build makes the menus and the actions controller, p_completeLaunch the hot
 * key and the reminders, and p_finishLaunch does what can wait. Openers that depend on those
 * objects ask the launch to complete first. The mode settled in p_build, mIsMenuApp, decides
 * whether windows carry the main menu and whether closing the last one calls for a minimized
 * recorder.
 */
#include "AppDelegate.h"

#include "WBAboutPanelWindowController.h"
#include "WBActionButton.h"
#include "WBActionsPreferencesController.h"
#include "WBActiveActionsController.h"
#include "WBAlertPresenter.h"
#include "WBApplicationLibrary.h"
#include "WBApplicationMenus.h"
#include "WBCurrentRecording.h"
#include "WBDesktopConstants.h"
#include "WBEffectTitles.h"
#include "WBFolder.h"
#include "WBGeneralPreferencesController.h"
#include "WBGlobalShortcutChoice.h"
#include "WBHelpBook.h"
#include "WBHotKeyManager.h"
#include "WBLaunch.h"
#include "WBLibrary.h"
#include "WBLv2EffectUnit.h"
#include "WBMainMenu.h"
#include "WBMainWindow.h"
#include "WBManagedObjectContext.h"
#include "WBMenuBarMode.h"
#include "WBNoUpdater.h"
#include "WBNotesWindow.h"
#include "WBNotesWindowController.h"
#include "WBPaths.h"
#include "WBPreferencesController.h"
#include "WBPulseBackend.h"
#include "WBQuitPath.h"
#include "WBRecordWindowController.h"
#include "WBRecordingManager.h"
#include "WBRecordingPreferencesController.h"
#include "WBRemindActionHandler.h"
#include "WBRemindersController.h"
#include "WBRemindersWindow.h"
#include "WBResources.h"
#include "WBScriptingCommands.h"
#include "WBSettingsWarning.h"
#include "WBSkipTaskbarHint.h"
#include "WBStatusItem.h"
#include "WBSupportWindowController.h"
#include "WBUserDefaults.h"
#include "WBValueTransformers.h"
#include "WBWakeServices.h"
#include "WBWindowAdditions.h"
#include "WBWindowManager.h"
#include "WBWorkspace.h"

#include <QApplication>
#include <QDBusConnection>
#include <QMenuBar>
#include <QTimer>
#include <QUrl>

#include <algorithm>

// Members are initialised in the order the class declares them, and that order matters: the quit
// path dereferences the library, and the launch dereferences the library, the quit path and the
// updater. The closures hold only this object and look its members up when they run, so they may
// name members that do not exist yet, as the quit path's do with the recorder.
AppDelegate::AppDelegate(const WBCommandLine& options, QObject* parent)
    : QObject(parent), mDefaults(WBUserDefaults::standardUserDefaults()),
      mCurrentFile(new WBCurrentRecording(
          WBPaths::systemSoundsFolder() + QStringLiteral("/alarm-clock-elapsed.oga"), this)),
      mLibrary(WBApplicationLibrary::make(this)),
      mQuit(new WBQuitPath(
          {*mLibrary, [this] { return p_shownRecorderWindow(); }, [this] { p_willTerminate(); }},
          this)),
      mSettingsWarning(new WBSettingsWarning(mDefaults, this)), mUpdater(new WBNoUpdater(this)),
      mCrashReporter(mDefaults, WBCrashReporter::standardLocations()),
      mLaunch(new WBLaunch(
          {options, *mLibrary, *mQuit, mCrashReporter, *mUpdater, mDefaults, p_launchSteps()},
          this)),
      mScripting(std::make_unique<WBScriptingCommands>(WBScriptingCommands::Collaborators{
          [this] { mLaunch->completeLaunch(); },
          [this] { recordWindowController()->startStopRecording(this); },
          [this] { recordWindowController()->playOrPause(this); },
          [this] { p_openRecorderWindowFor(recordWindowController()); },
          [this](const QString& recipient) { p_sendSupportEmailTo(recipient); }, *mQuit,
          *mCurrentFile, [this] { return mLaunch->heldBy(); }}))
{
}

AppDelegate::~AppDelegate()
{
    // The windows and the actions go before the library their objects live in.
    delete mPreferencesController;
    // Still set only when no recorder window has taken the bar; it has no parent that would free
    // it.
    delete mPreparedMenuBar.data();
    delete mRecordWindowController.data();
    delete mRemindersWindowController.data();
    delete mNotesWindowController.data();
    delete mActionsController;
    delete mRemindersController;
    delete mLibrary;
}

WBScriptingTarget& AppDelegate::scripting() const
{
    return *mScripting;
}

// The launch's steps.

WBLaunch::Steps AppDelegate::p_launchSteps()
{
    // The constructor calls this before all members exist, which works because the closures are
    // only stored here and touch nothing until the launch runs them.
    WBLaunch::Steps steps;
    steps.engine = [this] { return &recordingManager(); };
    steps.build = [this] { return p_build(); };
    // Makes the controller without showing it. showRecorder also opens the window, while
    // recorderWindow just hands the window over.
    steps.makeRecorder = [this] { recordWindowController(); };
    steps.showRecorder = [this]() -> QWidget* {
        WBRecordWindowController* recorder = recordWindowController();
        p_openRecorderWindowFor(recorder);
        return recorder->window();
    };
    steps.recorderWindow = [this]() -> QWidget* { return recordWindowController()->window(); };
    steps.complete = [this] { p_completeLaunch(); };
    steps.finish = [this] { p_finishLaunch(); };
    steps.openURL = [this](const QString& url) { mScripting->handleGetURL(url); };
    return steps;
}

// Returns whether the application runs as a menu app. The order counts: the prepared menu bar and
// the actions controller need mMainMenu, and p_makeMenus copies the pointer to the actions
// controller into its closures.
bool AppDelegate::p_build()
{
    WBInitializeValueTransformers();
    // The main menu is made while the tray is looked for.
    p_buildMainMenu();
    mIsMenuApp = WBMenuBarMode::runsAsMenuApp(WBMenuBarMode::readIsMenuApp(),
                                              WBStatusItem::isSystemTrayAvailable());
    // Stores the mode that is in effect, which also depends on the system tray and so can differ
    // from the one that was read.
    mDefaults.setObject(QStringLiteral("hideDockAndMenu"), mIsMenuApp);
    if (mIsMenuApp)
        new WBSkipTaskbarHint(this);
    else
        // The last of the other windows closing leaves no way in either.
        connect(qApp, &QGuiApplication::lastWindowClosed, this,
                [this] { QTimer::singleShot(0, this, &AppDelegate::p_keepAWayIn); });
    // The window's menu bar is made and laid out while the library opens on its thread.
    if (!mIsMenuApp) {
        // The bar has no parent until the recorder's menuBarFactory hands it to a window.
        mPreparedMenuBar = mMainMenu->createCompactMenuBar(nullptr);
        // The returned size is not needed; the call is made for the layout work behind it.
        mPreparedMenuBar->sizeHint();
    }
    mActionsController =
        new WBActiveActionsController(mLibrary->managedObjectContext(), mDefaults, this,
                                      WBActionServices{mLibrary, mCurrentFile}, this);
    // The menu and the item belong to the main menu; the controller is given both before its
    // awakeFromNib in p_completeLaunch.
    mActionsController->setMainActionsMenu(mMainMenu->submenuWithTag(WBMainMenu::kActionsMenuTag));
    mActionsController->setCurrentActionItem(
        mMainMenu->recorderItemAt(WBMainMenu::kCurrentActionItemIndex));
    p_makeMenus();
    return mIsMenuApp;
}

void AppDelegate::p_completeLaunch()
{
    // The reminders controller has to be made before its awakeFromNib is called, and the status
    // item takes its menu from mMenus, which p_build has made by then.
    p_setUpHotKey();
    p_makeRemindersController();
    if (mIsMenuApp)
        mMenuIcon = new WBStatusItem(mMenus->statusMenu(), this);
    mActionsController->awakeFromNib();
    mRemindersController->awakeFromNib(mLaunch->launchTime());
    mMenus->addHelpItems();
}

void AppDelegate::p_finishLaunch()
{
    mSettingsWarning->start();
    // The library's system folder is made once the window is up.
    WBFolder::newRecordingsFolder(*mLibrary);
    mActionsController->applicationDidFinishLaunching();
}

WBRecordingManager& AppDelegate::recordingManager()
{
    // Made at the first use, then shared by the launch's engine step, the recorder and the
    // recording preferences. The effect factory comes first because the manager is given a
    // reference to it.
    if (!mRecordingManager) {
        mEffectUnits = std::make_unique<WBLv2EffectUnitFactory>(WBCaptureSession::kSampleRate);
        mRecordingManager = std::make_unique<WBRecordingManager>(
            WBPulseBackend::shared(), *mEffectUnits, mDefaults,
            WBResources::path(QStringLiteral("effects.plist")));
    }
    return *mRecordingManager;
}

// Window openers.

void AppDelegate::openRecorderWindow()
{
    // The launch's own showRecorder step does not come through here but calls
    // p_openRecorderWindowFor directly, so it does not ask for completion from within the launch.
    mLaunch->completeLaunch();
    p_openRecorderWindowFor(recordWindowController());
}

// Makes a controller when there is none, so a caller that only wants to know whether there is one
// must use existingRecordWindowController instead.
WBRecordWindowController* AppDelegate::recordWindowController()
{
    if (!mRecordWindowController) {
        // A local copy for the button factory to capture. Without an actions controller an empty
        // factory is passed, so no button is ever made on a null pointer.
        WBActiveActionsController* actions = mActionsController;
        WBRecordWindowController::Collaborators collaborators{
            recordingManager(),
            mDefaults,
            *mCurrentFile,
            actions,
            mMainMenu,
            actions ? WBRecordWindowController::ActionButtonFactory([actions](QWidget* parent) {
                return new WBActionButton(actions, parent);
            })
                    : WBRecordWindowController::ActionButtonFactory()};
        collaborators.movieBackend = WBPulseBackend::shared();
        // In the taskbar mode the main menu is the recorder window's menu bar.
        if (!mIsMenuApp && mMainMenu) {
            WBMainMenu* menu = mMainMenu;
            collaborators.menuBarFactory = [this, menu](QWidget* parent) {
                // The prepared bar can serve one window only. The first recorder takes it and
                // clears the pointer; a recorder made after that gets a new bar.
                QMenuBar* bar = mPreparedMenuBar;
                mPreparedMenuBar = nullptr;
                if (!bar)
                    return menu->createCompactMenuBar(parent);
                bar->setParent(parent);
                return bar;
            };
        }
        mRecordWindowController = new WBRecordWindowController(collaborators, this);
        if (!mIsMenuApp) {
            WBRecordWindowController* recorder = mRecordWindowController;
            // The destroyed signal is connected only once the window has closed, so a recorder
            // deleted without closing first schedules no check.
            connect(recorder, &WBRecordWindowController::windowDidClose, this, [this, recorder] {
                // Once the closed one is gone, at the next event pass.
                connect(recorder, &QObject::destroyed, this,
                        [this] { QTimer::singleShot(0, this, &AppDelegate::p_keepAWayIn); });
            });
        }
    }
    return mRecordWindowController;
}

// Never makes a controller, so asking about the recorder or quitting the application does not
// bring one into being.
WBRecordWindowController* AppDelegate::existingRecordWindowController() const
{
    return mRecordWindowController;
}

void AppDelegate::p_openRecorderWindowFor(WBRecordWindowController* recorder)
{
    recorder->showWindow();
}

void AppDelegate::p_keepAWayIn()
{
    // With no window left the taskbar mode would leave no way back in: a recorder waits
    // minimized there, as after a start without its window.
    if (mQuit->isDeciding() || mQuit->hasTerminated() || mRecordWindowController ||
        !WBWindowManager::keepsWindowsMinimized())
        return;
    // Minimized windows still count as visible in Qt, so one of them is way enough back in. Menus,
    // tooltips and tool windows have other window types and do not count.
    const QWidgetList windows = QApplication::topLevelWidgets();
    if (std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
            return window->isVisible() &&
                   (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog);
        }))
        return;
    // Uses the window directly, since showWindow is the call that opens it for the user.
    recordWindowController()->window()->showMinimized();
}

void AppDelegate::openAboutWindow()
{
    WBWindowAdditions::bringForward(new WBAboutPanelWindowController());
}

void AppDelegate::p_makeRemindersController()
{
    // Reminders wake the computer through the set-user-ID tool, installed at the first one.
    auto* waking = new WBWakeServices(
        mDefaults, &WBAlertPresenter::runModal, [this] { mQuit->quitApplication(); }, this);
    WBRemindersController::Collaborators collaborators{*mLibrary, mDefaults, waking->wakeEvents()};
    collaborators.sleepMonitor = waking->sleepMonitor();
    collaborators.soundBackend = [] { return WBPulseBackend::shared(); };
    collaborators.activateIfNeeded = [this](QWidget* window) { mLaunch->activateIfNeeded(window); };
    mRemindersController = new WBRemindersController(std::move(collaborators), this);
    // The Remind action is registered here because its handler class needs the reminders
    // controller. The window is passed as a closure, so it is looked up when it is needed and not
    // fixed at launch.
    WBActionHandler::addHandlerClass(WBRemindActionHandler::handlerClass(
        mRemindersController, [this] { return p_mainWindow(); }));
    WBRemindersController* reminders = mRemindersController;
    // The quit path dates from the constructor, when there was no reminders controller, and so
    // learns only now how to ask for unfired reminders and clear deleted ones.
    mQuit->setQuitReminders({[reminders] { return reminders->existsUnfiredReminders(); },
                             [reminders] { return reminders->destroyDeletedReminders(); }});
}

QWidget* AppDelegate::p_mainWindow()
{
    // The active window comes first, then the recorder's if it has been loaded. The result can be
    // null, and no recorder is made to avoid that.
    if (QWidget* active = QApplication::activeWindow())
        return active;
    WBRecordWindowController* recorder = existingRecordWindowController();
    return recorder && recorder->isWindowLoaded() ? recorder->window() : nullptr;
}

void AppDelegate::openRemindersWindow()
{
    // p_completeLaunch makes mRemindersController, which is dereferenced below.
    mLaunch->completeLaunch();
    if (!mRemindersWindowController) {
        mRemindersWindowController = new WBRemindersWindow(*mRemindersController);
        // Closing deletes the window, so a later request makes a new one, while an open window is
        // just brought forward.
        mRemindersWindowController->setAttribute(Qt::WA_DeleteOnClose);
    }
    WBWindowAdditions::bringForward(mRemindersWindowController);
}

void AppDelegate::openNotesWindow()
{
    // The launch is completed before the window is given the actions controller and the main menu.
    mLaunch->completeLaunch();
    if (!mNotesWindowController) {
        WBNotesWindowController::Collaborators collaborators{
            *mLibrary,
            mDefaults,
            WBPulseBackend::shared(),
            mActionsController,
            mMainMenu,
            [this](const QString& path) { mQuit->addDeleteFolderCandidate(path); },
            nullptr};
        mNotesWindowController = new WBNotesWindowController(collaborators, this);
        WBNotesWindowController* controller = mNotesWindowController;
        connect(controller, &WBNotesWindowController::windowDidClose, this, [this, controller] {
            // The pointer is cleared at once, so a request made before the deletion gets a new
            // controller. The deletion itself has to wait, because the old controller is still
            // emitting this signal.
            mNotesWindowController = nullptr;
            controller->deleteLater();
        });
        // In the taskbar mode the main menu is the window's menu bar.
        if (!mIsMenuApp && mMainMenu)
            controller->window()->setMenuBar(mMainMenu->createMenuBar(controller->window()));
    }
    mNotesWindowController->showWindow();
}

void AppDelegate::performHotKeyAction()
{
    // The window opens in either case; the hotkeyStartRecord setting only decides whether the key
    // press also starts or stops a recording.
    openRecorderWindow();
    if (mDefaults.boolForKey(QStringLiteral("hotkeyStartRecord")))
        recordWindowController()->startStopRecording(this);
}

QWidget* AppDelegate::p_shownRecorderWindow() const
{
    // Gives null for a recorder that was never made, is not loaded or is hidden, so the quit path
    // gets a window only when the user can have it on screen.
    WBRecordWindowController* recorder = existingRecordWindowController();
    if (recorder && recorder->isWindowLoaded() && recorder->window()->isVisible())
        return recorder->window();
    return nullptr;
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

void AppDelegate::p_buildMainMenu()
{
    // The titles are copied into the menu's own type, matched by tag.
    QList<WBMainMenu::Effect> effects;
    for (const WBEffectTitles::Effect& effect : WBEffectTitles::effects())
        effects.append({effect.tag, effect.title});
    mMainMenu = new WBMainMenu(effects, this);
}

void AppDelegate::p_makeMenus()
{
    // Turns a pointer to one of the opener methods into a closure on this object, so the table
    // below can pair a command's key with a method.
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
    // The pointer is copied now, not looked up later, so the actions controller must have been
    // made before the menus.
    WBActiveActionsController* actions = mActionsController;
    mMenus = new WBApplicationMenus(
        {*mMainMenu, std::move(commands), [this] { mLaunch->completeLaunch(); },
         [actions](QAction* item) { actions->performActionWithMenuItem(item); },
         [actions](QAction* item) { return actions->validateMenuItem(item); },
         [this] { return existingRecordWindowController() != nullptr; },
         [this]() -> WBUndoStack* {
             // With no context yet, the menus get a null undo stack.
             WBManagedObjectContext* context = mLibrary->existingManagedObjectContext();
             return context ? context->undoManager() : nullptr;
         }},
        this);
}

void AppDelegate::p_sendSupportEmailTo(const QString& recipient)
{
    WBSupportWindowController::Context context = WBSupportWindowController::Context::standard();
    // The support window uses the same defaults object as the rest of the application.
    context.defaults = &mDefaults;
    WBSupportWindowController::sharedController(context)
        ->openSupportEmailWindowForRecipientWithAdditionalAttachments(recipient);
}

void AppDelegate::p_willTerminate()
{
    // Quitting can come before the launch has completed, when there is no reminders controller
    // yet, or when no recorder was ever opened; both are therefore optional.
    if (mRemindersController)
        mRemindersController->applicationWillTerminate();
    if (WBRecordWindowController* recorder = existingRecordWindowController())
        recorder->stopRecordingAndPlayback();
}

// The hot key and the preferences window.

void AppDelegate::p_setUpHotKey()
{
    // Made in p_completeLaunch, so the hot key works only from then on. The general preferences
    // later get this same manager by reference.
    mHotKeyManager = new WBHotKeyManager(
        WBGlobalShortcutChoice::make(QDBusConnection::sessionBus()), mDefaults, this);
    mHotKeyManager->setTargetWithAction([this] { performHotKeyAction(); });
}

void AppDelegate::openPreferencesWindow()
{
    // The general pane dereferences mHotKeyManager, which exists only once the launch has
    // completed.
    mLaunch->completeLaunch();
    if (!mPreferencesController)
        p_makePreferencesController();
    mPreferencesController->openPreferencesWindow();
}

void AppDelegate::p_makePreferencesController()
{
    const WBHelpOpener help = WBHelpBook::show;
    // The panes are factories, so this method makes no pane itself, and recordingManager() is
    // first called when the recording pane is built.
    WBPreferencesController::Panes panes;
    panes.general = [this, help] {
        // mIsMenuApp is set only in p_build, so a mode written from this pane takes effect at the
        // next start; the pane is given the relaunch for that.
        return new WBGeneralPreferencesController(
            {mDefaults, *mHotKeyManager, WBAutostart(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/warblet-helper"),
             [this] { return mIsMenuApp; }, [this] { mQuit->relaunchApplication(); },
             WBMenuBarMode::writeIsMenuApp, help, WBPaths::systemSoundsFolder()});
    };
    panes.recording = [this, help] {
        return new WBRecordingPreferencesController(
            {recordingManager(), mDefaults, *WBPulseBackend::shared(), help});
    };
    panes.actions = [this, help] {
        return new WBActionsPreferencesController(
            {mLibrary->managedObjectContext(), [this] { return mLibrary->save(); }, help});
    };
    mPreferencesController = new WBPreferencesController(mDefaults, panes, this);
}
