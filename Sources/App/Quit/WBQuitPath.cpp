#include "WBQuitPath.h"

#include "WBAlertPresenter.h"
#include "WBDeferredPurge.h"
#include "WBLibrary.h"
#include "WBLocalizedString.h"
#include "WBLogging.h"
#include "WBManagedObjectContext.h"
#include "WBNotificationCenter.h"
#include "WBPersistentStore.h"
#include "WBPersistentStoreCoordinator.h"
#include "WBWindowAdditions.h"

#include <QApplication>
#include <QFileInfo>
#include <QSessionManager>
#include <QTimer>
#include <QWidget>

namespace {

// Ends the main loop. The windows are closed first; one that refuses does not keep the program
// running.
void endMainLoop()
{
    QCoreApplication::quit();
    QCoreApplication::exit(0);
}

// A save that failed while nobody could be asked: what was not saved, and the files that keep
// the library (those the error names, or all of them).
void logUnsaved(const WBStoreError& error, WBLibrary& library)
{
    QStringList named;
    QStringList all;
    if (const WBPersistentStoreCoordinator* coordinator = library.persistentStoreCoordinator())
        for (const WBPersistentStore* store : coordinator->persistentStores()) {
            all << store->path();
            if (error.description.contains(QFileInfo(store->path()).fileName()))
                named << store->path();
        }
    WBLog(QStringLiteral("Could not save changes while quitting, quit anyway: %1 %2 (%3)")
              .arg(error.description, error.detail,
                   (named.isEmpty() ? all : named).join(QStringLiteral(", "))));
}

} // namespace

const char* const kWBApplicationWillTerminateNotification =
    "WB_Z_APPLICATION_WILL_TERMINATE_NOTIFICATION";

WBQuitPath::WBQuitPath(Collaborators collaborators, QObject* parent)
    : QObject(parent), mCollaborators(std::move(collaborators)),
      mPurge(std::make_unique<WBDeferredPurge>(mCollaborators.library))
{
    connect(qApp, &QGuiApplication::commitDataRequest, this, &WBQuitPath::p_commitData);
}

WBQuitPath::~WBQuitPath() = default;

void WBQuitPath::quitApplication()
{
    p_requestQuit({mSkipReminderExistsMsg, false});
}

void WBQuitPath::quitAskingNothing()
{
    p_requestQuit({true, false, true});
}

void WBQuitPath::relaunchApplication()
{
    setSkipReminderExistsMsg(true);
    p_requestQuit({true, true});
}

void WBQuitPath::p_requestQuit(const WBQuitRequests::Request& request)
{
    WBNotificationCenter::defaultCenter().post(
        QString::fromLatin1(kWBApplicationWillTerminateNotification));
    mQuitRequests.ask(request);
    QTimer::singleShot(0, this, &WBQuitPath::p_terminate);
    if (!mQuitRequests.hasTerminated())
        emit quitRequested();
}

bool WBQuitPath::shouldEndLaunch(bool launchEnds)
{
    p_decideQuitRequests();
    if (launchEnds)
        mLaunchEnded = true;
    return mQuitRequests.hasTerminated();
}

void WBQuitPath::launchDidEnd()
{
    mLaunchEnded = true;
    if (p_decideQuitRequests())
        endMainLoop();
}

bool WBQuitPath::applicationShouldTerminate(bool asksNothing)
{
    mPurge->destroyDeletedManagedObjects(mDeleteFolderCandidates,
                                         mQuitReminders.destroyDeletedReminders);
    const bool terminate = p_saveForTermination(asksNothing);
    const bool confirmed = asksNothing || p_confirmQuitWithReminders();
    if (terminate && confirmed)
        return true;
    mSkipReminderExistsMsg = false;
    return false;
}

bool WBQuitPath::p_saveForTermination(bool asksNothing)
{
    WBManagedObjectContext* context = mCollaborators.library.existingManagedObjectContext();
    if (!context)
        return true;
    // Asking nothing, the edit in progress is given up and what was done before it saved.
    if (!context->commitEditing() && !asksNothing)
        return false;
    // The purged files go to the Trash only once their objects' deletion is saved.
    WBStoreError error;
    if (!context->hasChanges() || context->save(&error)) {
        mPurge->movePendingPathsToTrash();
        return true;
    }
    if (asksNothing) {
        logUnsaved(error, mCollaborators.library);
        return true;
    }
    mCollaborators.library.presentError(error);
    WBAlert alert;
    alert.message = WBLocalizedString("Could not save changes while quitting. Quit anyway?");
    alert.buttons = {WBLocalizedString("Quit"), WBLocalizedString("Cancel")};
    return WBAlertPresenter::runModal(alert) == 0;
}

bool WBQuitPath::p_confirmQuitWithReminders()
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

void WBQuitPath::p_activateApplication()
{
    QWidget* window = QApplication::activeWindow();
    if (!window && mCollaborators.shownRecorderWindow)
        window = mCollaborators.shownRecorderWindow();
    if (!window) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = widget->windowType();
            if (widget->isVisible() && (type == Qt::Window || type == Qt::Dialog)) {
                window = widget;
                break;
            }
        }
    }
    if (window)
        WBWindowAdditions::bringForward(window);
}

void WBQuitPath::p_commitData(QSessionManager& manager)
{
    // Without a way to ask the user, no question can be put.
    const bool asksNothing = !manager.allowsInteraction();
    if (asksNothing)
        mSkipReminderExistsMsg = true;
    if (mQuitRequests.hasTerminated())
        return;
    mQuitRequests.ask({mSkipReminderExistsMsg, false, asksNothing});
    emit quitRequested();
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

void WBQuitPath::p_terminate()
{
    // Before the main loop, the launch decides at the end of its step (shouldEndLaunch).
    if (mLaunchEnded && p_decideQuitRequests())
        endMainLoop();
}

bool WBQuitPath::p_decideQuitRequests()
{
    while (const std::optional<WBQuitRequests::Request> request = mQuitRequests.next()) {
        // A cancelled quit cleared the flag; the request that skips the question keeps it.
        if (request->skipsReminderQuestion)
            mSkipReminderExistsMsg = true;
        const bool terminate = applicationShouldTerminate(request->asksNothing);
        mQuitRequests.decided(terminate);
        if (terminate) {
            p_willTerminate(request->relaunches);
            return true;
        }
    }
    return false;
}

void WBQuitPath::p_willTerminate(bool relaunch)
{
    if (mCollaborators.willTerminate)
        mCollaborators.willTerminate();
    // A relaunch waits for a quit that does happen.
    if (relaunch && mRelaunchHook)
        mRelaunchHook();
}
