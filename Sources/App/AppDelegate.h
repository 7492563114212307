#pragma once

#include "WBActionsRecorder.h"
#include "WBCommandLine.h"
#include "WBCrashReporter.h"
#include "WBLaunch.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QMenuBar;
class QWidget;
class WBActiveActionsController;
class WBApplicationMenus;
class WBCurrentRecording;
class WBEffectUnitFactory;
class WBHotKeyManager;
class WBLibrary;
class WBMainMenu;
class WBNotesWindowController;
class WBPreferencesController;
class WBQuitPath;
class WBRecordWindowController;
class WBRemindersController;
class WBRemindersWindow;
class WBScriptingCommands;
class WBScriptingTarget;
class WBSettingsWarning;
class WBStatusItem;
class WBUpdater;
class WBUserDefaults;

// The application's delegate and the one place where its parts are put together: it builds
// them, in the menu-bar or taskbar mode, at the steps of the launch (WBLaunch), and connects
// them: the library store (WBLibrary), the current recording (WBCurrentRecording), the menus'
// application commands (WBApplicationMenus), the scripting commands (WBScriptingCommands), the
// quit path (WBQuitPath) and the windows it opens.
class AppDelegate : public QObject, public WBActionsRecorder
{
    Q_OBJECT

public:
    explicit AppDelegate(const WBCommandLine& options = {}, QObject* parent = nullptr);
    ~AppDelegate() override;

    WBLaunch& launch() const { return *mLaunch; }
    WBQuitPath& quitPath() const { return *mQuit; }
    WBScriptingTarget& scripting() const;
    WBLibrary* library() const { return mLibrary; }
    WBMainMenu* mainMenu() const { return mMainMenu; }
    bool isMenuApp() const { return mIsMenuApp; }
    // The capture engine on the sound server, made on the first call.
    WBRecordingManager& recordingManager();

    // Window openers; each completes the launch first.
    void openRecorderWindow();
    void openAboutWindow();
    // Shows the reminders list, made anew after it was closed.
    void openRemindersWindow();
    // Shows the notes window, made anew after it was closed.
    void openNotesWindow();
    void openPreferencesWindow();
    // The global hot key: the recorder window, and with "hotkeyStartRecord" a start or stop.
    void performHotKeyAction();

    // The actions controller acts on the recorder window of the moment.
    void stopRecordingAndPlayback() override;
    bool hasRecording() const override;

    // The recorder window's controller, made on the first call; the same one is answered until
    // its window closes.
    WBRecordWindowController* recordWindowController();
    // The recorder window's controller while one exists, without making one.
    WBRecordWindowController* existingRecordWindowController() const;

private:
    // The launch's steps (see WBLaunch::Steps).
    WBLaunch::Steps p_launchSteps();
    bool p_build();
    void p_completeLaunch();
    void p_finishLaunch();

    void p_openRecorderWindowFor(WBRecordWindowController* recorder);
    // In the taskbar mode, once the recorder or the last window closed: what keeps the program
    // reachable.
    void p_keepAWayIn();
    void p_buildMainMenu();
    // What the menus' items that no window performs do.
    void p_makeMenus();
    void p_sendSupportEmailTo(const QString& recipient);
    // The recorder's window while it is shown and not minimized; null otherwise.
    QWidget* p_shownRecorderWindow() const;
    // What ends with the program: the reminders and the recording.
    void p_willTerminate();
    // The reminders: the controller with what it uses, and the Remind action's class.
    void p_makeRemindersController();
    // The window sheets of actions are shown on: the active one, else the recorder's.
    QWidget* p_mainWindow();
    void p_setUpHotKey();
    void p_makePreferencesController();

    WBUserDefaults& mDefaults;
    WBCurrentRecording* mCurrentFile;
    WBLibrary* mLibrary;
    // The engine goes before the factory its effect units come from.
    std::unique_ptr<WBEffectUnitFactory> mEffectUnits;
    std::unique_ptr<WBRecordingManager> mRecordingManager;
    WBQuitPath* mQuit;
    WBSettingsWarning* mSettingsWarning;
    WBUpdater* mUpdater;
    WBCrashReporter mCrashReporter;
    WBLaunch* mLaunch;
    std::unique_ptr<WBScriptingCommands> mScripting;
    WBMainMenu* mMainMenu = nullptr;
    // The recorder's menu bar in the taskbar mode, made while the library opens; the first
    // recorder window takes it.
    QPointer<QMenuBar> mPreparedMenuBar;
    WBApplicationMenus* mMenus = nullptr;
    WBActiveActionsController* mActionsController = nullptr;
    WBStatusItem* mMenuIcon = nullptr;
    bool mIsMenuApp = false;
    QPointer<WBRecordWindowController> mRecordWindowController;
    WBRemindersController* mRemindersController = nullptr;
    QPointer<WBRemindersWindow> mRemindersWindowController;
    WBHotKeyManager* mHotKeyManager = nullptr;
    WBPreferencesController* mPreferencesController = nullptr;
    QPointer<WBNotesWindowController> mNotesWindowController;
};
