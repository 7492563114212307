#pragma once

#include "WBQuitRequests.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSessionManager;
class QWidget;
class WBDeferredPurge;
class WBLibrary;

// The program's one quit path: every quit (menu, tray, D-Bus, session end, signal, relaunch)
// asks it, and it decides: what was deleted is purged, the store saved (or the user quits
// anyway), armed reminders confirmed; then what ends with the program is told, and the main
// loop ends. Main thread only.
class WBQuitPath : public QObject
{
    Q_OBJECT

public:
    // What the quit asks of the reminders (none until they are made; tests give their own).
    struct QuitReminders
    {
        // Whether a reminder is armed (the "You Have Reminders!" question).
        std::function<bool()> existsUnfiredReminders;
        // Deletes the soft-deleted reminders from the context, answering their files that no
        // kept reminder uses.
        std::function<QStringList()> destroyDeletedReminders;
    };
    struct Collaborators
    {
        WBLibrary& library;
        // The recorder's window while it is shown, else null: brought to the front for the
        // reminders question when no window is active.
        std::function<QWidget*()> shownRecorderWindow;
        // Once a quit is decided, before the program ends: what ends with it.
        std::function<void()> willTerminate;
    };

    explicit WBQuitPath(Collaborators collaborators, QObject* parent = nullptr);
    ~WBQuitPath() override;

    // Tells open sheets to close, then asks the application to terminate. A quit asked for while
    // another one's question is up waits for that answer; once the program terminates, further
    // quits change nothing.
    void quitApplication();
    // The system ends the program (a termination signal): the quit asks nothing, and what cannot
    // be saved is logged with where it is kept.
    void quitAskingNothing();
    // Quits without the pending-reminders warning and, once this instance ends, starts the
    // program again with "-f"; a quit that does not happen starts nothing.
    void relaunchApplication();
    // Called once the quit is done: start the program again.
    void setRelaunchHook(std::function<void()> hook) { mRelaunchHook = std::move(hook); }

    // Whether the quit may go on: what was deleted is purged, the store saved (or the user
    // quits anyway), the purged files moved to the Trash once saved, and armed reminders are
    // confirmed. Asking nothing, a failed save is logged and the quit goes on.
    bool applicationShouldTerminate(bool asksNothing = false);
    void setQuitReminders(QuitReminders reminders) { mQuitReminders = std::move(reminders); }

    bool skipReminderExistsMsg() const { return mSkipReminderExistsMsg; }
    void setSkipReminderExistsMsg(bool skip) { mSkipReminderExistsMsg = skip; }
    // A removed folder's directory, purged at the quit unless a folder of the store has it again.
    void addDeleteFolderCandidate(const QString& path) { mDeleteFolderCandidates.append(path); }

    // A quit asked for while the launch runs (the event loop of a launch alert serves the bus,
    // the termination signals and the tray) waits for that step of the launch to end, and is
    // decided here. True when the program is to end at this point, before the main loop: what
    // must be saved is saved and the reminders are told. With launchEnds the launch has no later
    // step: from then on quits are decided from the main loop as they are asked for.
    bool shouldEndLaunch(bool launchEnds = false);
    // The launch's last step is over: a quit asked for meanwhile is decided now, and later ones
    // as they come.
    void launchDidEnd();
    bool hasLaunchEnded() const { return mLaunchEnded; }
    // A quit's questions are up (the failed save, the reminders).
    bool isDeciding() const { return mQuitRequests.isDeciding(); }
    bool hasTerminated() const { return mQuitRequests.hasTerminated(); }

signals:
    // A quit was asked for (and waits for its turn or is being decided).
    void quitRequested();

private:
    void p_requestQuit(const WBQuitRequests::Request& request);
    void p_terminate();
    // Decides the waiting quit requests in turn; true when one terminated the program.
    bool p_decideQuitRequests();
    // What ends with the program, and the relaunch when asked.
    void p_willTerminate(bool relaunch);
    // The quit's steps (applicationShouldTerminate).
    bool p_saveForTermination(bool asksNothing);
    bool p_confirmQuitWithReminders();
    // Brings the application in front of the others: its window, raised and activated.
    void p_activateApplication();
    // A session that ends asks the one quit path; a cancel keeps the session from ending.
    void p_commitData(QSessionManager& manager);

    Collaborators mCollaborators;
    std::unique_ptr<WBDeferredPurge> mPurge;
    WBQuitRequests mQuitRequests;
    QuitReminders mQuitReminders;
    QStringList mDeleteFolderCandidates;
    std::function<void()> mRelaunchHook;
    bool mSkipReminderExistsMsg = false;
    bool mLaunchEnded = false;
};

// "WB_Z_APPLICATION_WILL_TERMINATE_NOTIFICATION": posted before the application quits.
extern const char* const kWBApplicationWillTerminateNotification;
