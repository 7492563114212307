#include "WBScriptingAdaptor.h"

#include "WBHFSPath.h"
#include "WBScriptingTarget.h"

#include <QTimer>
#include <QUrl>

WBScriptingAdaptor::WBScriptingAdaptor(QObject* parent, WBScriptingTarget& target)
    : QDBusAbstractAdaptor(parent), mTarget(target)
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
    mTarget.startStopRecording();
}

void WBScriptingAdaptor::PlayOrPause()
{
    mTarget.playOrPause();
}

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
    mTarget.openRecorderWindow();
}

void WBScriptingAdaptor::OpenURL(const QString& url)
{
    mTarget.handleGetURL(url);
}
