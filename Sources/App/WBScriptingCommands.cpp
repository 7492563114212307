/*
 * Passes each scripting command on to the collaborator that carries it out. Commands that use the
 * recorder or the support form complete the launch first, while the quit commands go straight to
 * the quit path, which itself holds back a quit asked for during the launch.
 */
#include "WBScriptingCommands.h"

#include "WBCurrentFile.h"
#include "WBLocalizedString.h"
#include "WBQuitPath.h"
#include "WBSupportURL.h"

WBScriptingCommands::WBScriptingCommands(Collaborators collaborators)
    : mCollaborators(std::move(collaborators))
{
}

void WBScriptingCommands::startStopRecording()
{
    mCollaborators.completeLaunch();
    mCollaborators.startStopRecording();
}

void WBScriptingCommands::playOrPause()
{
    mCollaborators.completeLaunch();
    mCollaborators.playOrPause();
}

void WBScriptingCommands::setSkipReminderExistsMsg(bool skip)
{
    mCollaborators.quit.setSkipReminderExistsMsg(skip);
}

void WBScriptingCommands::quitApplication()
{
    mCollaborators.quit.quitApplication();
}

void WBScriptingCommands::openRecorderWindow()
{
    mCollaborators.completeLaunch();
    mCollaborators.openRecorderWindow();
}

void WBScriptingCommands::handleGetURL(const QString& url)
{
    mCollaborators.completeLaunch();
    // An empty recipient means the URL is not accepted: no form opens, though the launch has been
    // completed by then.
    const QString recipient = WBSupportURL::recipientForURL(url);
    if (!recipient.isEmpty())
        mCollaborators.sendSupportEmailTo(recipient);
}

QString WBScriptingCommands::currentFilepath() const
{
    return mCollaborators.currentFile.currentFilepath();
}

// An empty answer means the command may go on. No value from launchHeldBy, or no such function,
// gives that; an empty title gives the general text, and a title is named in the message.
QString WBScriptingCommands::refusal() const
{
    const std::optional<QString> window =
        mCollaborators.launchHeldBy ? mCollaborators.launchHeldBy() : std::nullopt;
    if (!window)
        return QString();
    if (window->isEmpty())
        return WBLocalizedString("Warblet is launching. Try again once its launch is over.");
    return WBLocalizedString("Warblet is launching and waits for its \u201c%1\u201d window. Close "
                             "that window, then try again.")
        .arg(*window);
}
