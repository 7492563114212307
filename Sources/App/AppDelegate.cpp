#include "AppDelegate.h"

#include "WBAboutPanelWindowController.h"
#include "WBAction.h"
#include "WBActionButton.h"
#include "WBActiveActionsController.h"
#include "WBAlertPresenter.h"
#include "WBCommandLine.h"
#include "WBCrashReporter.h"
#include "WBDeferredPurge.h"
#include "WBDesktopConstants.h"
#include "WBEffectTitles.h"
#include "WBFFmpeg.h"
#include "WBFolder.h"
#include "WBLibrary.h"
#include "WBLibraryModel.h"
#include "WBLocalizedString.h"
#include "WBMainMenu.h"
#include "WBMainWindow.h"
#include "WBManagedObjectContext.h"
#include "WBMenuBarMode.h"
#include "WBNotesModel.h"
#include "WBNotesWindow.h"
#include "WBNotesWindowController.h"
#include "WBNotificationCenter.h"
#include "WBPaths.h"
#include "WBPulseBackend.h"
#include "WBRecordWindowController.h"
#include "WBRecordingManager.h"
#include "WBStatusItem.h"
#include "WBSupportURL.h"
#include "WBSupportWindowController.h"
#include "WBUserDefaults.h"
#include "WBValueTransformers.h"
#include "WBWorkspace.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSessionManager>
#include <QTimer>
#include <QUrl>

namespace {

std::shared_ptr<WBManagedObjectModel> libraryModel()
{
    std::shared_ptr<WBManagedObjectModel> model = WBLibraryModel::make();
    WBAction::useEntityClass(*model);
    WBNotesModel::useEntityClasses(*model);
    return model;
}

} // namespace

const char* const kWBApplicationWillTerminateNotification =
    "WB_Z_APPLICATION_WILL_TERMINATE_NOTIFICATION";

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent),
      mCurrentFilepath(WBPaths::systemSoundsFolder() + QStringLiteral("/alarm-clock-elapsed.oga")),
      mLibrary(new WBLibrary(libraryModel(), {}, this)),
      mPurge(std::make_unique<WBDeferredPurge>(*mLibrary))
{
    connect(qApp, &QGuiApplication::commitDataRequest, this, &AppDelegate::p_commitData);
}

AppDelegate::~AppDelegate()
{
    // The windows and the actions go before the library their objects live in.
    delete mRecordWindowController.data();
    delete mNotesWindowController.data();
    delete mActionsController;
    delete mLibrary;
}

bool AppDelegate::init()
{
    WBInitializeValueTransformers();
    WBRecordingManager* engine = WBRecordingManager::defaultManager();
    if (!engine->hasAudioChannel())
        return false;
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
    if (mIsMenuApp) {
        p_buildStatusMenu();
        mMenuIcon = new WBStatusItem(oStatusMenu, this);
    }
    mActionsController->awakeFromNib();
}

void AppDelegate::applicationDidFinishLaunching()
{
    p_buildHelpMenu();
    activateIfNeeded();
    WBCrashReporterCheckForCrash();
    WBRecordWindowController* recorder = recordWindowController();
    if (WBShowRecordWindowAtLaunch)
        openRecorderWindowFor(recorder);
    // The library's system folder is made once the window is up.
    QTimer::singleShot(0, this, [this] { newRecordingsFolder(); });
    // The movie libraries load on first use; have them ready before the first take.
    QTimer::singleShot(1000, this, [] { WBFFmpeg::preloadInBackground(); });
}

void AppDelegate::openRecorderWindow()
{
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
    // In the Dock mode the main menu is the recorder window's menu bar.
    if (!mIsMenuApp && mMainMenu && window->menuBarHeight() == 0)
        window->setMenuBar(mMainMenu->createMenuBar(window));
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

void AppDelegate::openNotesWindow()
{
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
    openRecorderWindow();
    if (WBUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("hotkeyStartRecord")))
        recordWindowController()->startStopRecording(this);
}

void AppDelegate::quitApplication()
{
    WBNotificationCenter::defaultCenter().post(
        QString::fromLatin1(kWBApplicationWillTerminateNotification));
    QTimer::singleShot(0, this, &AppDelegate::p_terminate);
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
    WBAlert alert;
    alert.title = WBLocalizedString("You Have Reminders!");
    alert.message =
        WBLocalizedString("You won't be notified of your reminders if you quit. Quit anyway?");
    alert.buttons = {WBLocalizedString("Quit"), WBLocalizedString("Cancel")};
    return WBAlertPresenter::runModal(alert) == 0;
}

void AppDelegate::p_commitData(QSessionManager& manager)
{
    // Without a way to ask the user, the reminders question cannot be put.
    if (!manager.allowsInteraction())
        mSkipReminderExistsMsg = true;
    if (mTerminating)
        return;
    if (!applicationShouldTerminate()) {
        manager.cancel();
        return;
    }
    mTerminating = true;
    if (WBRecordWindowController* recorder = existingRecordWindowController())
        recorder->stopRecordingAndPlayback();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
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
    recordWindowController()->startStopRecording(this);
}

void AppDelegate::playOrPause()
{
    recordWindowController()->playOrPause(this);
}

void AppDelegate::handleGetURL(const QString& url)
{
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
    WBMainMenu::Responder responder;
    responder.perform = [this](const QString& selector, QAction* item) {
        if (selector != QLatin1String(WBActiveActionsController::kPerformSelector))
            return false;
        mActionsController->performActionWithMenuItem(item);
        return true;
    };
    responder.validate = [this](const QString& selector, QAction* item) -> std::optional<bool> {
        if (selector == QLatin1String(WBActiveActionsController::kPerformSelector))
            return mActionsController->validateMenuItem(item);
        // Windows of later work are not offered yet.
        if (selector == QLatin1String("openPreferencesWindow") ||
            selector == QLatin1String("openRemindersWindow") ||
            selector == QLatin1String("showHelp"))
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
    oStatusMenu->addSeparator();
    for (int tag : {WBMainMenu::kRecorderMenuTag, WBMainMenu::kActionsMenuTag})
        if (QMenu* menu = mMainMenu->submenuWithTag(tag))
            oStatusMenu->addMenu(menu);
    oStatusMenu->addSeparator();
    WBMainMenu::addItem(oStatusMenu, WBLocalizedString("About Warblet"), "openAboutWindow");
    WBMainMenu::addItem(oStatusMenu, WBLocalizedString("Quit Warblet"), "quitApplication");
    connect(oStatusMenu, &QMenu::aboutToShow, this, [this] { mMainMenu->validate(oStatusMenu); });
    connect(oStatusMenu, &QMenu::triggered, this, [this](QAction* item) {
        if (oStatusMenu->actions().contains(item) && !item->menu())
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
    if (selector == QLatin1String("openRecorderWindow"))
        openRecorderWindow();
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
}

void AppDelegate::p_sendSupportEmailTo(const QString& recipient)
{
    WBSupportWindowController::sharedController()
        ->openSupportEmailWindowForRecipientWithAdditionalAttachments(recipient);
}

void AppDelegate::p_terminate()
{
    if (mTerminating || !applicationShouldTerminate())
        return;
    mTerminating = true;
    if (WBRecordWindowController* recorder = existingRecordWindowController())
        recorder->stopRecordingAndPlayback();
    QCoreApplication::quit();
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
