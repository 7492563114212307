#pragma once

#include "WBActionsRecorder.h"
#include "WBFetchRequest.h"
#include "WBScriptingTarget.h"
#include "WBStoreTypes.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class WBActiveActionsController;
class WBFolder;
class WBMainMenu;
class WBManagedObjectContext;
class WBStatusItem;
class WBManagedObjectModel;
class WBPersistentStore;
class WBRecordWindowController;
class WBPersistentStoreCoordinator;
class WBUndoStack;

// The application's delegate: brings the application up in the menu-bar or Dock mode, opens
// its windows, answers scripts and the support URL scheme, holds the current recording and
// quits through one path. Its library-store role: the two folders, the model, the coordinator
// with both stores, the shared context, saving and the new-recordings folder.
class AppDelegate : public QObject, public WBScriptingTarget, public WBActionsRecorder
{
    Q_OBJECT

public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // The delegate of the running application (the most recently made one).
    static AppDelegate* sharedDelegate();

    // Launch, in this order. init answers false when the application must end at once (no
    // audio channel, no recording device): the reason has been shown.
    bool init();
    void awakeFromNib();
    void applicationDidFinishLaunching();

    // Window openers and menu actions.
    void openRecorderWindow() override;
    void openAboutWindow();
    void gotoWebsite();
    void sendFeedback();
    void performHotKeyAction();
    // Tells open sheets to close, then asks the application to terminate.
    void quitApplication() override;
    // Whether the quit may go on: the store is saved (or the user quits anyway).
    bool applicationShouldTerminate();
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

    // Scripting.
    void startStopRecording() override;
    void playOrPause() override;
    void handleGetURL(const QString& url) override;

    // POSIX path of the current recording, which actions and scripts work on.
    QString currentFilepath() const override { return mCurrentFilepath; }
    void setCurrentFilepath(const QString& path);

    // Library store. Both folders are computed anew at every call and not created here.
    QString applicationSupportFolder() const;
    QString notesFolder() const;
    std::shared_ptr<const WBManagedObjectModel> managedObjectModel();
    // A copy the caller may change; none when the model has no template of that name.
    std::optional<WBFetchRequest> fetchRequestTemplateForName(const QString& name);
    // Made with both stores on first request; a store that cannot be added is reported.
    WBPersistentStoreCoordinator* persistentStoreCoordinator();
    // Starts opening both stores on another thread; the first request above takes them.
    void openStoresAhead();
    WBPersistentStore* notesPersistentStore();
    WBManagedObjectContext* managedObjectContext();
    WBUndoStack* windowWillReturnUndoManager();
    // Saves the context; a failure is presented. Answers whether the save succeeded.
    bool saveAction();
    // The system folder, made and saved (and not undoable) when missing; none without the
    // notes store.
    WBFolder* newRecordingsFolder();

    void presentError(const WBStoreError& error);

signals:
    void currentFilepathChanged(const QString& path);

private:
    void openRecorderWindowFor(WBRecordWindowController* recorder);
    void p_buildMainMenu();
    void p_buildStatusMenu();
    void p_buildHelpMenu();
    void p_performMenuItem(const QString& selector);
    void p_sendSupportEmailTo(const QString& recipient);
    void p_terminate();

    QString mCurrentFilepath;
    WBMainMenu* mMainMenu = nullptr;
    WBActiveActionsController* mActionsController = nullptr;
    QMenu* oStatusMenu = nullptr;
    WBStatusItem* mMenuIcon = nullptr;
    QStringList mDeleteFolderCandidates;
    bool mIsMenuApp = false;
    bool mSkipReminderExistsMsg = false;
    bool mTerminating = false;

    // Library store
    struct OpenedStores
    {
        std::unique_ptr<WBPersistentStoreCoordinator> coordinator;
        std::vector<WBStoreError> errors;
    };
    static OpenedStores p_openStores(std::shared_ptr<const WBManagedObjectModel> model,
                                     const QString& supportFolder, const QString& notesFolder);

    std::shared_ptr<WBManagedObjectModel> mManagedObjectModel;
    std::future<OpenedStores> mStoresAhead;
    std::unique_ptr<WBPersistentStoreCoordinator> mPersistentStoreCoordinator;
    std::unique_ptr<WBManagedObjectContext> mManagedObjectContext;
};

// "WB_Z_APPLICATION_WILL_TERMINATE_NOTIFICATION": posted before the application quits.
extern const char* const kWBApplicationWillTerminateNotification;

// Saves the shared context through the delegate (failures are presented).
bool WBSaveMOC();
// The undo manager of the shared context.
WBUndoStack* WBUndoManager();
