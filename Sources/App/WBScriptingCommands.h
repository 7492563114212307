#pragma once

#include "WBScriptingTarget.h"

#include <QString>

#include <functional>
#include <optional>

class WBCurrentFile;
class WBQuitPath;

// What the session-bus service's commands do in this program: each one that acts first has the
// launch completed, then goes to the recorder, the quit path or the support form (while a step of
// the launch runs, they are refused instead); the current file is read from the object that
// holds it.
class WBScriptingCommands : public WBScriptingTarget
{
public:
    struct Collaborators
    {
        // The launch's last steps, taken once, before any command acts.
        std::function<void()> completeLaunch;
        // The recorder's buttons and its window, made on the first call.
        std::function<void()> startStopRecording;
        std::function<void()> playOrPause;
        std::function<void()> openRecorderWindow;
        // Opens the support-request form addressed to the mailbox.
        std::function<void(const QString& recipient)> sendSupportEmailTo;
        WBQuitPath& quit;
        const WBCurrentFile& currentFile;
        // While the launch holds what acts: the title of its window that is up, or empty.
        std::function<std::optional<QString>()> launchHeldBy = {};
    };

    explicit WBScriptingCommands(Collaborators collaborators);

    void startStopRecording() override;
    void playOrPause() override;
    void setSkipReminderExistsMsg(bool skip) override;
    void quitApplication() override;
    void openRecorderWindow() override;
    // Only a support URL naming the maker's support mailbox opens the form.
    void handleGetURL(const QString& url) override;
    QString currentFilepath() const override;
    // While the launch holds them, the commands that act are refused, saying on what it waits.
    QString refusal() const override;

private:
    Collaborators mCollaborators;
};
