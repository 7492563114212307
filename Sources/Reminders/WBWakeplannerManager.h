#pragma once

#include "WBAlertPresenter.h"
#include "WBWakePowerEvents.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class WBAdminAuthorizer;
class WBShippedWakeplanner;
class WBToolRunner;
class WBUserDefaults;

// Lets reminders wake the computer from sleep through the wake helper tool wakeplanner: knows
// where the tool ships and where it is installed, installs it once with administrator rights
// after checking that the shipped file is intact, and runs the installed tool to place and
// cancel wake events. Nothing is installed or run while the "wakeFromSleep" setting is off.
//
// The first request of a run installs the tool when needed and cancels the wake events that
// earlier runs left ("-x"); when the application ends, its wake events are cancelled again, so
// they only wake the computer while the application runs.
//
// The install is asked for again at each request while the tool is not installed. A dismissed
// request offers to ask again; a refusal or a failed install is shown; where nobody can be
// asked (no polkit authority or agent, no pkexec), nothing is shown and the log says so once.
//
// Main thread only: every run of the tool blocks until it ends or its time limit is reached,
// and the administrator's authorization until it ends.
class WBWakeplannerManager : public QObject, public WBWakePowerEvents
{
    Q_OBJECT

public:
    struct Paths
    {
        // The tool as the application ships it.
        QString shippedTool;
        // The user's data folder; the tool installs itself in it as "Warblet/wakeplanner".
        QString dataFolder;

        QString installedTool() const;
    };

    // The tool shipped beside the program (installed, or in the build tree), and the data
    // folder in the user's home as the password database has it: the install runs as root
    // without the user's environment and checks the folder against that home.
    static Paths defaultPaths();

    // presentAlert shows an alert and answers the button chosen; quitApplication ends the
    // application through its normal quit.
    WBWakeplannerManager(Paths paths, WBToolRunner& runner, WBAdminAuthorizer& authorizer,
                         WBAlertPresenter::Presenter presentAlert,
                         std::function<void()> quitApplication, const WBUserDefaults& defaults,
                         QObject* parent = nullptr);

    // What the reminders controller calls. A reminder is given by the date of its wake event:
    // its next occurrence when it is armed, and the date it was armed for when it is disarmed.
    //
    // Places a wake event at the date when that lies more than 60 s ahead, installing the tool
    // first when needed; a failure is shown with the tool's status.
    void addWakePowerEventWithReminder(const QDateTime& date);
    // Cancels the wake event placed for the date; the outcome is ignored.
    void removeWakePowerEventWithReminder(const QDateTime& date);
    // Cancels every wake event of this user; the outcome is ignored.
    void removeAllWakePowerEvents() override;

    void addWakePowerEventAt(const QDateTime& date) override
    {
        addWakePowerEventWithReminder(date);
    }
    void removeWakePowerEventAt(const QDateTime& date) override
    {
        removeWakePowerEventWithReminder(date);
    }

    // The date as the tool takes it: seconds since 1 January 2001 00:00 GMT, rounded to the
    // nearest whole second.
    static qint64 wakeSeconds(const QDateTime& date);

    // Code of the error shown when a wake event could not be placed.
    static constexpr int kScheduleErrorCode = 200;
    // How long one run of the tool may take before it is stopped and counts as failed.
    static constexpr int kRunTimeLimitMs = 30000;
    // The same for the run that cancels the wake events as the application ends: the quit
    // waits no longer for it. A run left going then still ends its change on its own.
    static constexpr int kQuitRunTimeLimitMs = 1500;

private:
    // Answers whether it asked for the install.
    bool p_startIfNeeded();
    // The tool's exit status; 0 without running it when the setting is off or the tool is not
    // installed.
    int p_executeWakeplannerWithArgument(const QString& argument, int timeoutMs = kRunTimeLimitMs);
    // Installed: a regular file (not a link), root's, set-user-ID, that this user may run.
    bool p_isWakeplannerInstalled() const;
    // False with the reason in unchecked when no digest can be computed: not knowing is no
    // sign of tampering.
    bool p_isWakeplannerTempered(const WBShippedWakeplanner& tool, QString* unchecked) const;
    bool p_installWakeplanner();
    bool p_wakeFromSleep() const;
    void p_applicationWillTerminate();
    void p_presentCouldNotSetup();

    Paths mPaths;
    WBToolRunner& mRunner;
    WBAdminAuthorizer& mAuthorizer;
    WBAlertPresenter::Presenter mPresentAlert;
    std::function<void()> mQuitApplication;
    const WBUserDefaults& mDefaults;
    bool mStarted = false;
    bool mInstalling = false;
    // Whether this run has logged that no authorization can be asked for.
    bool mUnavailableLogged = false;
    // A shipped tool that others than root may change was logged and shown.
    bool mUntrustedToolSaid = false;
};
