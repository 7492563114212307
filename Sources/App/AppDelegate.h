#pragma once

#include "WBActionsRecorder.h"
#include "WBCommandLine.h"
#include "WBCurrentFile.h"
#include "WBScriptingTarget.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QMenuBar;
class WBActiveActionsController;
class WBAdminAuthorizer;
class WBApplicationMenus;
class WBEffectUnitFactory;
class WBHotKeyManager;
class WBLibrary;
class WBMainMenu;
class WBNotesWindowController;
class WBPreferencesController;
class WBQuitPath;
class WBRecordWindowController;
class WBRecordingManager;
class WBRemindersController;
class WBRemindersWindow;
class WBSettingsWarning;
class WBSleepMonitor;
class WBStatusItem;
class WBToolRunner;
class WBWakePowerEvents;

// The application's delegate and the one place where its parts are put together: brings the
// application up in the menu-bar or Dock mode, opens its windows, answers scripts and the
// support URL scheme and holds the current recording. It owns the library store (WBLibrary),
// the menus' application commands (WBApplicationMenus) and the quit path (WBQuitPath).
class AppDelegate : public QObject,
                    public WBScriptingTarget,
                    public WBActionsRecorder,
                    public WBCurrentFile
{
    Q_OBJECT

public:
    explicit AppDelegate(const WBCommandLine& options = {}, QObject* parent = nullptr);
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
    // Asked after each step of the launch (see WBQuitPath::shouldEndLaunch); lastStep after the
    // last one.
    bool shouldEndLaunch(bool lastStep = false);

    // Window openers.
    void openRecorderWindow() override;
    void openAboutWindow();
    // Shows the reminders list, made anew after it was closed.
    void openRemindersWindow();
    // Shows the notes window, made anew after it was closed.
    void openNotesWindow();
    void openPreferencesWindow();
    // The global hot key: the recorder window, and with "hotkeyStartRecord" a start or stop.
    void performHotKeyAction();
    void activateIfNeeded();

    bool isMenuApp() const { return mIsMenuApp; }
    WBMainMenu* mainMenu() const { return mMainMenu; }
    WBQuitPath& quitPath() const { return *mQuit; }
    WBLibrary* library() const { return mLibrary; }
    // The capture engine on the sound server, made on the first call.
    WBRecordingManager& recordingManager();

    // The actions controller acts on the recorder window of the moment.
    void stopRecordingAndPlayback() override;
    bool hasRecording() const override;

    // The recorder window's controller, made on the first call; the same one is answered until
    // its window closes.
    WBRecordWindowController* recordWindowController();
    // The recorder window's controller while one exists, without making one.
    WBRecordWindowController* existingRecordWindowController() const;

    // Scripting.
    void startStopRecording() override;
    void playOrPause() override;
    void handleGetURL(const QString& url) override;
    void setSkipReminderExistsMsg(bool skip) override;
    void quitApplication() override;

    // POSIX path of the current recording, which actions and scripts work on.
    QString currentFilepath() const override { return mCurrentFilepath; }
    void setCurrentFilepath(const QString& path) override;

signals:
    void currentFilepathChanged(const QString& path);
    void launchCompleted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openRecorderWindowFor(WBRecordWindowController* recorder);
    void p_completeLaunch();
    void p_buildMainMenu();
    // What the menus' items that no window performs do.
    void p_makeMenus();
    void p_sendSupportEmailTo(const QString& recipient);
    // The recorder's window while it is shown; null otherwise.
    QWidget* p_shownRecorderWindow() const;
    // What ends with the program: the reminders and the recording.
    void p_willTerminate();
    // The reminders: the controller with what it uses, and the Remind action's class.
    void p_makeRemindersController();
    // The window sheets of actions are shown on: the active one, else the recorder's.
    QWidget* p_mainWindow();
    void p_setUpHotKey();
    void p_makePreferencesController();

    const WBCommandLine mOptions;
    QString mCurrentFilepath;
    WBMainMenu* mMainMenu = nullptr;
    // The recorder's menu bar in the taskbar mode, made while the library opens; the first
    // recorder window takes it.
    QPointer<QMenuBar> mPreparedMenuBar;
    WBApplicationMenus* mMenus = nullptr;
    WBActiveActionsController* mActionsController = nullptr;
    WBStatusItem* mMenuIcon = nullptr;
    bool mIsMenuApp = false;
    bool mLaunchComplete = false;
    QDateTime mLaunchTime;
    WBLibrary* mLibrary;
    // The engine goes before the factory its effect units come from.
    std::unique_ptr<WBEffectUnitFactory> mEffectUnits;
    std::unique_ptr<WBRecordingManager> mRecordingManager;
    WBQuitPath* mQuit;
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
    QPointer<WBNotesWindowController> mNotesWindowController;
};
