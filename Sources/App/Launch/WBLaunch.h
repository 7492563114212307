#pragma once

#include "WBCommandLine.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;
class WBApplication;
class WBCrashReporter;
class WBLibrary;
class WBQuitPath;
class WBRecordingManager;
class WBScriptingService;
class WBUpdater;
class WBUserDefaults;

// The program's launch, step by step: one instance per user, the engine's checks (whose alerts
// end the program), what the delegate builds, the first crash check, the recorder window (with
// "-S" minimized in the taskbar mode under a window manager, its taskbar entry the way in, and
// not shown otherwise), and after its first frame the rest: the delegate's last steps, the second
// crash check and the update check (an update's relaunch quits without the reminders question). A
// quit asked for meanwhile closes the launch's alerts as their cancel would (a report on its way is
// abandoned) and is decided once the step it came in is over. Main thread only.
class WBLaunch : public QObject
{
    Q_OBJECT

public:
    // What the delegate does at the launch's steps.
    struct Steps
    {
        // The engine, made on the first call.
        std::function<WBRecordingManager*()> engine;
        // Once the engine has passed its checks: builds what the recorder and the menus need,
        // and answers whether the program lives in the tray.
        std::function<bool()> build;
        // Makes the recorder's window controller; its window is loaded when first asked for.
        std::function<void()> makeRecorder;
        // Shows the recorder's window in front, loaded on the first call, and answers it.
        std::function<QWidget*()> showRecorder;
        // The recorder's window, loaded on the first call and not shown.
        std::function<QWidget*()> recorderWindow;
        // After the recorder's first frame, before the second crash check: the hot key, the
        // reminders, the tray icon, the menus' last items.
        std::function<void()> complete;
        // After the checks: what may show windows of its own, and the library's system folder.
        std::function<void()> finish;
        // A URL the program was started with.
        std::function<void(const QString& url)> openURL;
    };
    struct Collaborators
    {
        WBCommandLine options;
        WBLibrary& library;
        WBQuitPath& quit;
        WBCrashReporter& crashReporter;
        WBUpdater& updater;
        // "checkUpdateAtStartup".
        const WBUserDefaults& defaults;
        Steps steps;
    };

    explicit WBLaunch(Collaborators collaborators, QObject* parent = nullptr);

    // The whole run, from claiming the bus name to the end of the event loop; the program's exit
    // status. A second instance hands the URLs (or a reopen) to the first one and ends.
    int run(WBApplication& application, WBScriptingService& scripting, const QStringList& urls);

    // The steps before the event loop, in this order (run takes them; tests may too). init
    // answers false when the program must end at once (no audio channel, no recording device):
    // the reason has been shown.
    bool init();
    void awakeFromNib();
    void applicationDidFinishLaunching();
    // The steps after the recorder's first frame, once: what needs them earlier (a D-Bus call, a
    // menu item, the hot key) asks for them first. Nothing before init, nothing after a quit.
    void completeLaunch();
    bool isComplete() const { return mComplete; }
    // Asked after each step before the event loop; lastStep after the last one. True: a quit
    // asked for meanwhile ends the program here (see WBQuitPath::shouldEndLaunch).
    bool shouldEndLaunch(bool lastStep = false);

    // While a step of the launch runs (before the main loop, and the last steps), what acts on
    // the program waits for it: the title of the step's window that is up (an alert, the
    // crash-report window), empty when none is. None once the step is over.
    std::optional<QString> heldBy() const;

    bool isMenuApp() const { return mIsMenuApp; }
    // From this moment on a reminder that comes due fires, however late the arming comes.
    QDateTime launchTime() const { return mLaunchTime; }
    // Started with "-f": the window is raised and activated, in front of other programs'.
    void activateIfNeeded(QWidget* window) const;

signals:
    void completed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void p_showRecorder();
    // A quit asked for during a step: the alerts that hold the step close as their cancel would,
    // and those it would show meanwhile answer so at once.
    void p_quitRequested();
    // The step is over: alerts are shown again (the quit's own questions among them).
    void p_endClosingAlerts();

    WBCommandLine mOptions;
    WBLibrary& mLibrary;
    WBQuitPath& mQuit;
    WBCrashReporter& mCrashReporter;
    WBUpdater& mUpdater;
    const WBUserDefaults& mDefaults;
    Steps mSteps;
    QDateTime mLaunchTime;
    bool mBuilt = false;
    bool mComplete = false;
    bool mIsMenuApp = false;
    bool mClosingAlerts = false;
    // The steps before the main loop, and the last steps while they run.
    bool mRunningSteps = true;
    // The first crash check's window is up: the last steps wait for it.
    bool mCheckingForCrash = false;
};
