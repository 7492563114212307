/*
 * Forwards D-Bus calls and property reads to the target. It holds only references to the target
 * and the call context, so both must outlive its use of them. The recording, playback, window and
 * URL calls ask p_refused() first; property reads and Quit() do not.
 */
#include "WBScriptingAdaptor.h"

#include "WBHFSPath.h"
#include "WBScriptingService.h"
#include "WBScriptingTarget.h"

#include <QTimer>
#include <QUrl>

WBScriptingAdaptor::WBScriptingAdaptor(QObject* parent, const QDBusContext& context,
                                       WBScriptingTarget& target)
    : QDBusAbstractAdaptor(parent), mContext(context), mTarget(target)
{
}

QString WBScriptingAdaptor::currentFilepath() const
{
    return mTarget.currentFilepath();
}

QString WBScriptingAdaptor::currentFileURL() const
{
    const QString path = mTarget.currentFilepath();
    if (path.isEmpty())
        return QString();
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

QString WBScriptingAdaptor::currentFile() const
{
    return WBHFSPath::forPath(mTarget.currentFilepath());
}

void WBScriptingAdaptor::StartOrStopRecording()
{
    if (!p_refused())
        mTarget.startStopRecording();
}

void WBScriptingAdaptor::PlayOrPause()
{
    if (!p_refused())
        mTarget.playOrPause();
}

// The adaptor is the timer's context object, so the quit is dropped if the adaptor is destroyed
// before the event loop reaches it.
void WBScriptingAdaptor::Quit()
{
    // Both at once: a quit whose question is answered in between must not take the skip away.
    QTimer::singleShot(0, this, [this] {
        mTarget.setSkipReminderExistsMsg(true);
        mTarget.quitApplication();
    });
}

void WBScriptingAdaptor::Activate()
{
    if (!p_refused())
        mTarget.openRecorderWindow();
}

void WBScriptingAdaptor::OpenURL(const QString& url)
{
    if (!p_refused())
        mTarget.handleGetURL(url);
}

bool WBScriptingAdaptor::p_refused()
{
    const QString reason = mTarget.refusal();
    if (reason.isEmpty())
        return false;
    // An error reply needs a D-Bus call in progress. When a slot is called directly from C++, the
    // action is still refused, but no reply is sent.
    if (mContext.calledFromDBus())
        mContext.sendErrorReply(WBScriptingService::launchingErrorName(), reason);
    return true;
}
