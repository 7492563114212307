#pragma once

#include "WBActionsRecorder.h"
#include "WBCurrentFile.h"
#include "WBFetchRequest.h"
#include "WBQuitRequests.h"
#include "WBScriptingTarget.h"
#include "WBStoreTypes.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class WBActiveActionsController;
class WBFolder;
class WBHotKeyManager;
class WBLibrary;
class QSessionManager;
class WBDeferredPurge;
class WBMainMenu;
class WBManagedObjectContext;
class WBNotesWindowController;
class WBStatusItem;
class WBManagedObjectModel;
class WBPersistentStore;
class WBPreferencesController;
class WBRecordWindowController;
class WBSettingsWarning;
class WBPersistentStoreCoordinator;
class WBRemindersController;
class WBRemindersWindow;
class WBSleepMonitor;
class WBWakePowerEvents;
class WBUndoStack;
class WBToolRunner;
class WBAdminAuthorizer;

// The application's delegate and the one place where its parts are put together: brings the
// application up in the menu-bar or Dock mode, opens its windows, answers scripts and the
// support URL scheme, holds the current recording and quits through one path. It owns the
// library store (WBLibrary) and answers for it.
class AppDelegate : public QObject,
                    public WBScriptingTarget,
                    public WBActionsRecorder,
                    public WBCurrentFile
{
    Q_OBJECT

public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // Launch, in this order. init answers false when the application must end at once (no
    // audio channel, no recording device): the reason has been shown. What the recorder
    // window does not show (the hot key, the reminders, the tray icon, the actions menus, the
    // second crash check) comes after its first frame, or at once with "-S"; anything that
    // needs it earlier (a D-Bus call, a menu item, the hot key) completes the launch first; a quit
    // before then asks nothing of the reminders, which are not armed yet.
    bool init();
    void awakeFromNib();
    void applicationDidFinishLaunching();
    bool isLaunchComplete() const { return mLaunchComplete; }
    // A quit asked for while the launch runs (the event loop of a launch alert serves the bus,
    // the termination signals and the tray) waits for that step of the launch to end, and is
    // decided here. True when the program is to end at this point, before the main loop: what
    // must be saved is saved and the reminders are told. After the last step, quits are decided
    // from the main loop as they are asked for.
    bool shouldEndLaunch(bool lastStep = false);

    // Window openers and menu actions.
    void openRecorderWindow() override;
    void openAboutWindow();
    // Shows the reminders list, made anew after it was closed.
    void openRemindersWindow();
    // Shows the notes window, made anew after it was closed.
    void openNotesWindow();
    // The notes window's controller while the window is open.
    WBNotesWindowController* notesWindowController() const;
    void gotoWebsite();
    void sendFeedback();
    void performHotKeyAction();
    // Preferences and help.
    void openPreferencesWindow();
    // Opens the help book at the anchor in the user's browser; its first page for none.
    void showHelpForAnchor(const QString& anchor);
    void showHelp() { showHelpForAnchor(QString()); }
    WBHotKeyManager* hotKeyManager() const { return mHotKeyManager; }
    WBPreferencesController* preferencesController() const { return mPreferencesController; }
    // Quits without the pending-reminders warning and, once this instance ends, starts the
    // program again with "-f"; a quit that does not happen starts nothing.
    void relaunchApplication();
    // Called once the quit is done: start the program again.
    void setRelaunchHook(std::function<void()> hook) { mRelaunchHook = std::move(hook); }
    // Tells open sheets to close, then asks the application to terminate. A quit asked for while
    // another one's question is up waits for that answer; once the program terminates, further
    // quits change nothing.
    void quitApplication() override;
    // Whether the quit may go on: what was deleted is purged, the store saved (or the user
    // quits anyway), the purged files moved to the Trash once saved, and armed reminders are
    // confirmed.
    bool applicationShouldTerminate();
    // What the quit asks of the reminders (tests give their own).
    struct QuitReminders
    {
        // Whether a reminder is armed (the "You Have Reminders!" question).
        std::function<bool()> existsUnfiredReminders;
        // Deletes the soft-deleted reminders from the context, answering their files that no
        // kept reminder uses.
        std::function<QStringList()> destroyDeletedReminders;
    };
    void setQuitReminders(QuitReminders reminders) { mQuitReminders = std::move(reminders); }
    void activateIfNeeded();

    bool isMenuApp() const { return mIsMenuApp; }
    bool skipReminderExistsMsg() const { return mSkipReminderExistsMsg; }
    void setSkipReminderExistsMsg(bool skip) override { mSkipReminderExistsMsg = skip; }
    QStringList deleteFolderCandidates() const { return mDeleteFolderCandidates; }
    void setDeleteFolderCandidates(const QStringList& paths) { mDeleteFolderCandidates = paths; }
    WBMainMenu* mainMenu() const { return mMainMenu; }
    WBStatusItem* menuIcon() const { return mMenuIcon; }

    // The actions controller acts on the recorder window of the moment.
    void stopRecordingAndPlayback() override;
    bool hasRecording() const override;
    WBActiveActionsController* activeActionsController() const { return mActionsController; }
    WBRemindersController* remindersController() const { return mRemindersController; }
    // The reminders list while it is open.
    WBRemindersWindow* remindersWindowController() const;

    // The recorder window's controller, made on the first call; the same one is answered until
    // its window closes.
    WBRecordWindowController* recordWindowController();
    // The recorder window's controller while one exists, without making one.
    WBRecordWindowController* existingRecordWindowController() const;

    // Scripting.
    void startStopRecording() override;
    void playOrPause() override;
    void handleGetURL(const QString& url) override;

    // POSIX path of the current recording, which actions and scripts work on.
    QString currentFilepath() const override { return mCurrentFilepath; }
    void setCurrentFilepath(const QString& path) override;

    // Library store (see WBLibrary).
    WBLibrary* library() const { return mLibrary; }
    QString applicationSupportFolder() const;
    QString notesFolder() const;
    std::shared_ptr<const WBManagedObjectModel> managedObjectModel() const;
    std::optional<WBFetchRequest> fetchRequestTemplateForName(const QString& name) const;
    WBPersistentStoreCoordinator* persistentStoreCoordinator();
    void openStoresAhead();
    WBPersistentStore* notesPersistentStore();
    WBManagedObjectContext* managedObjectContext();
    WBUndoStack* windowWillReturnUndoManager();
    bool saveAction();
    WBFolder* newRecordingsFolder();
    void presentError(const WBStoreError& error);

signals:
    void currentFilepathChanged(const QString& path);
    void launchCompleted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openRecorderWindowFor(WBRecordWindowController* recorder);
    void p_completeLaunch();
    void p_buildMainMenu();
    void p_buildStatusMenu();
    void p_buildHelpMenu();
    void p_performMenuItem(const QString& selector);
    void p_sendSupportEmailTo(const QString& recipient);
    void p_requestQuit(const WBQuitRequests::Request& request);
    void p_terminate();
    // Decides the waiting quit requests in turn; true when one terminated the program.
    bool p_decideQuitRequests();
    // What ends with the program: the reminders, the recording, and the relaunch when asked.
    void p_willTerminate(bool relaunch);
    // Brings the application in front of the others: its window, raised and activated.
    void p_activateApplication();
    // The reminders: the controller with what it uses, and the Remind action's class.
    void p_makeRemindersController();
    // The window sheets of actions are shown on: the active one, else the recorder's.
    QWidget* p_mainWindow();
    void p_setUpHotKey();
    void p_makePreferencesController();
    // The quit's steps (applicationShouldTerminate).
    bool p_saveForTermination();
    bool p_confirmQuitWithReminders();
    // A session that ends asks the one quit path; a cancel keeps the session from ending.
    void p_commitData(QSessionManager& manager);

    QString mCurrentFilepath;
    WBMainMenu* mMainMenu = nullptr;
    WBActiveActionsController* mActionsController = nullptr;
    QMenu* oStatusMenu = nullptr;
    WBStatusItem* mMenuIcon = nullptr;
    QStringList mDeleteFolderCandidates;
    bool mIsMenuApp = false;
    bool mSkipReminderExistsMsg = false;
    WBQuitRequests mQuitRequests;
    bool mLaunchEnded = false;
    bool mLaunchComplete = false;
    QDateTime mLaunchTime;
    WBLibrary* mLibrary;
    WBSettingsWarning* mSettingsWarning;
    QPointer<WBRecordWindowController> mRecordWindowController;
    std::unique_ptr<WBToolRunner> mToolRunner;
    std::unique_ptr<WBAdminAuthorizer> mAuthorizer;
    std::unique_ptr<WBWakePowerEvents> mWakePowerEvents;
    WBSleepMonitor* mSleepMonitor = nullptr;
    WBRemindersController* mRemindersController = nullptr;
    QPointer<WBRemindersWindow> mRemindersWindowController;
    WBHotKeyManager* mHotKeyManager = nullptr;
    WBPreferencesController* mPreferencesController = nullptr;
    std::function<void()> mRelaunchHook;
    QPointer<WBNotesWindowController> mNotesWindowController;
    std::unique_ptr<WBDeferredPurge> mPurge;
    QuitReminders mQuitReminders;
};

// "WB_Z_APPLICATION_WILL_TERMINATE_NOTIFICATION": posted before the application quits.
extern const char* const kWBApplicationWillTerminateNotification;
