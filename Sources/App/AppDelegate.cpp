#include "AppDelegate.h"

#include "WBAboutPanelWindowController.h"
#include "WBActionButton.h"
#include "WBActiveActionsController.h"
#include "WBAlertPresenter.h"
#include "WBCommandLine.h"
#include "WBCrashReporter.h"
#include "WBDesktopConstants.h"
#include "WBEffectTitles.h"
#include "WBFFmpeg.h"
#include "WBFolder.h"
#include "WBLibraryModel.h"
#include "WBLocalizedString.h"
#include "WBMainMenu.h"
#include "WBMainWindow.h"
#include "WBManagedObjectContext.h"
#include "WBManagedObjectModel.h"
#include "WBMenuBarMode.h"
#include "WBNotificationCenter.h"
#include "WBPaths.h"
#include "WBPersistentStore.h"
#include "WBPersistentStoreCoordinator.h"
#include "WBRecordWindowController.h"
#include "WBRecordingManager.h"
#include "WBStatusItem.h"
#include "WBSupportURL.h"
#include "WBUndoStack.h"
#include "WBUserDefaults.h"
#include "WBValueTransformers.h"
#include "WBWorkspace.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QUrl>

namespace {

AppDelegate* gSharedDelegate = nullptr;

const QString mainStoreFileName = QStringLiteral("Warblet.xml");
const QString notesStoreFileName = QStringLiteral("Warblet Library.dat");

} // namespace

const char* const kWBApplicationWillTerminateNotification =
    "WB_Z_APPLICATION_WILL_TERMINATE_NOTIFICATION";

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent),
      mCurrentFilepath(WBPaths::systemSoundsFolder() + QStringLiteral("/alarm-clock-elapsed.oga"))
{
    gSharedDelegate = this;
}

AppDelegate::~AppDelegate()
{
    mManagedObjectContext.reset();
    mPersistentStoreCoordinator.reset();
    if (gSharedDelegate == this)
        gSharedDelegate = nullptr;
}

AppDelegate* AppDelegate::sharedDelegate()
{
    return gSharedDelegate;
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
    mActionsController = new WBActiveActionsController(
        managedObjectContext(), WBUserDefaults::standardUserDefaults(), this);
    mActionsController->setMainActionsMenu(mMainMenu->submenuWithTag(WBMainMenu::kActionsMenuTag));
    mActionsController->setCurrentActionItem(
        mMainMenu->recorderItemAt(WBMainMenu::kCurrentActionItemIndex));
    mActionsController->setRecorder(this);
    WBRecordWindowController::setActionButtonFactory(
        [](QWidget* parent) { return new WBActionButton(parent); });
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
    WBCrashReporterCheckForCrashEmailMandatory(false);
    WBRecordWindowController* recorder = WBRecordWindowController::sharedController();
    if (WBShowRecordWindowAtLaunch)
        openRecorderWindowFor(recorder);
    // The library's system folder is made once the window is up.
    QTimer::singleShot(0, this, [this] { newRecordingsFolder(); });
    // The movie libraries load on first use; have them ready before the first take.
    QTimer::singleShot(1000, this, [] { WBFFmpeg::preloadInBackground(); });
}

void AppDelegate::openRecorderWindow()
{
    openRecorderWindowFor(WBRecordWindowController::sharedController());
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
        WBRecordWindowController::sharedController()->startStopRecording(this);
}

void AppDelegate::quitApplication()
{
    WBNotificationCenter::defaultCenter().post(
        QString::fromLatin1(kWBApplicationWillTerminateNotification));
    QTimer::singleShot(0, this, &AppDelegate::p_terminate);
}

bool AppDelegate::applicationShouldTerminate()
{
    if (!mManagedObjectContext)
        return true;
    if (!mManagedObjectContext->commitEditing())
        return false;
    if (!mManagedObjectContext->hasChanges())
        return true;
    WBStoreError error;
    if (mManagedObjectContext->save(&error))
        return true;
    presentError(error);
    WBAlert alert;
    alert.message = WBLocalizedString("Could not save changes while quitting. Quit anyway?");
    alert.buttons = {WBLocalizedString("Quit"), WBLocalizedString("Cancel")};
    return WBAlertPresenter::runModal(alert) == 0;
}

void AppDelegate::activateIfNeeded()
{
    if (!WBMustActivate)
        return;
    if (WBRecordWindowController* recorder = WBRecordWindowController::existingController()) {
        if (recorder->isWindowLoaded() && recorder->window()->isVisible()) {
            recorder->window()->raise();
            recorder->window()->activateWindow();
        }
    }
}

void AppDelegate::stopRecordingAndPlayback()
{
    if (WBRecordWindowController* recorder = WBRecordWindowController::existingController())
        recorder->stopRecordingAndPlayback();
}

bool AppDelegate::hasRecording() const
{
    const WBRecordWindowController* recorder = WBRecordWindowController::existingController();
    return recorder && recorder->hasRecording();
}

void AppDelegate::startStopRecording()
{
    WBRecordWindowController::sharedController()->startStopRecording(this);
}

void AppDelegate::playOrPause()
{
    WBRecordWindowController::sharedController()->playOrPause(this);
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
            selector == QLatin1String("openNotesWindow") ||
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
    // The support form is not part of this program yet; the user's mail program takes the message.
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(recipient);
    WBWorkspace::openURL(mail);
}

void AppDelegate::p_terminate()
{
    if (mTerminating || !applicationShouldTerminate())
        return;
    mTerminating = true;
    if (WBRecordWindowController* recorder = WBRecordWindowController::existingController())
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
    return WBPaths::applicationSupportFolder();
}

QString AppDelegate::notesFolder() const
{
    const QString path = WBPaths::notesFolder();
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

std::shared_ptr<const WBManagedObjectModel> AppDelegate::managedObjectModel()
{
    if (!mManagedObjectModel)
        mManagedObjectModel = WBLibraryModel::make();
    return mManagedObjectModel;
}

std::optional<WBFetchRequest> AppDelegate::fetchRequestTemplateForName(const QString& name)
{
    return managedObjectModel()->fetchRequestTemplate(name);
}

WBPersistentStoreCoordinator* AppDelegate::persistentStoreCoordinator()
{
    if (mPersistentStoreCoordinator)
        return mPersistentStoreCoordinator.get();
    OpenedStores opened =
        mStoresAhead.valid()
            ? mStoresAhead.get()
            : p_openStores(managedObjectModel(), applicationSupportFolder(), notesFolder());
    mPersistentStoreCoordinator = std::move(opened.coordinator);
    for (const WBStoreError& error : opened.errors)
        presentError(error);
    return mPersistentStoreCoordinator.get();
}

void AppDelegate::openStoresAhead()
{
    if (mPersistentStoreCoordinator || mStoresAhead.valid())
        return;
    mStoresAhead = std::async(std::launch::async, &AppDelegate::p_openStores, managedObjectModel(),
                              applicationSupportFolder(), notesFolder());
}

// Touches only the files and the objects it makes, so it may run on any thread.
AppDelegate::OpenedStores
AppDelegate::p_openStores(std::shared_ptr<const WBManagedObjectModel> model,
                          const QString& supportFolder, const QString& notesFolder)
{
    OpenedStores opened;
    // A fresh account has no data folder yet, so the parents are made too.
    if (!QFileInfo::exists(supportFolder))
        QDir().mkpath(supportFolder);
    opened.coordinator = std::make_unique<WBPersistentStoreCoordinator>(std::move(model));

    WBStoreError error;
    if (!opened.coordinator->addPersistentStore(
            WBStoreType::XML, WBLibraryModel::mainConfiguration,
            supportFolder + QLatin1Char('/') + mainStoreFileName, &error))
        opened.errors.push_back(error);

    if (!QFileInfo::exists(notesFolder)) {
        const QString parent = QFileInfo(notesFolder).absolutePath();
        if (!QFileInfo::exists(parent))
            QDir().mkdir(parent);
        QDir().mkdir(notesFolder);
    }
    error = WBStoreError();
    if (!opened.coordinator->addPersistentStore(
            WBStoreType::SQLite, WBLibraryModel::notesConfiguration,
            notesFolder + QLatin1Char('/') + notesStoreFileName, &error))
        opened.errors.push_back(error);
    return opened;
}

WBPersistentStore* AppDelegate::notesPersistentStore()
{
    return persistentStoreCoordinator()->persistentStoreForPath(notesFolder() + QLatin1Char('/') +
                                                                notesStoreFileName);
}

WBManagedObjectContext* AppDelegate::managedObjectContext()
{
    if (!mManagedObjectContext) {
        WBPersistentStoreCoordinator* coordinator = persistentStoreCoordinator();
        if (!coordinator)
            return nullptr;
        mManagedObjectContext = std::make_unique<WBManagedObjectContext>(coordinator);
    }
    return mManagedObjectContext.get();
}

WBUndoStack* AppDelegate::windowWillReturnUndoManager()
{
    return managedObjectContext()->undoManager();
}

bool AppDelegate::saveAction()
{
    WBStoreError error;
    if (managedObjectContext()->save(&error))
        return true;
    presentError(error);
    return false;
}

WBFolder* AppDelegate::newRecordingsFolder()
{
    if (const auto request = fetchRequestTemplateForName(QStringLiteral("newRecordingsFolder"))) {
        const auto found = managedObjectContext()->executeFetchRequest(*request);
        if (!found.isEmpty())
            return static_cast<WBFolder*>(found.first());
    }
    WBFolder* folder = WBFolder::insertedFolder();
    if (!folder)
        return nullptr;
    folder->setFilename(QStringLiteral(""));
    folder->setType(QStringLiteral("newRecordings"));
    WBSaveMOC();
    WBUndoManager()->removeAllActions();
    return folder;
}

void AppDelegate::presentError(const WBStoreError& error)
{
    WBAlert alert;
    alert.title = error.description;
    alert.message = error.detail;
    alert.critical = true;
    WBAlertPresenter::runModal(alert);
}

bool WBSaveMOC()
{
    return AppDelegate::sharedDelegate()->saveAction();
}

WBUndoStack* WBUndoManager()
{
    return AppDelegate::sharedDelegate()->managedObjectContext()->undoManager();
}
