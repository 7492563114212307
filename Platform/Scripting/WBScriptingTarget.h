#pragma once

#include <QString>

// What the session-bus service asks of the application; the application delegate implements it.
class WBScriptingTarget
{
public:
    virtual ~WBScriptingTarget() = default;

    // Starts a recording, or stops the running one, as the record button does.
    virtual void startStopRecording() = 0;
    // Stops a running recording, then plays or pauses the take, as the play button does.
    virtual void playOrPause() = 0;
    // The next quit skips the pending-reminders warning.
    virtual void setSkipReminderExistsMsg(bool skip) = 0;
    // Asks the application to quit through its one quit path.
    virtual void quitApplication() = 0;
    // Shows the recorder window and brings the application to the front (a reopen request).
    virtual void openRecorderWindow() = 0;
    // A URL handed to the application (the support scheme; others are ignored by the target).
    virtual void handleGetURL(const QString& url) = 0;
    // POSIX path of the current recording.
    virtual QString currentFilepath() const = 0;
    // Why the commands that act are refused now, as the caller is told; empty (by default) when
    // they act.
    virtual QString refusal() const { return QString(); }
};
