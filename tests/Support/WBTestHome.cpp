/*
 * Points HOME and the XDG variables into a temporary folder for a test, and runs helper programs
 * with a time limit. Changes to the environment go through setVariable(), which keeps what was
 * there before. The destructor puts that back.
 */
#include "WBTestHome.h"

#include <QDir>
#include <QProcess>

WBTestHome::WBTestHome()
{
    setVariable("HOME", mDir.path());
    setVariable("XDG_CONFIG_HOME", mDir.filePath(QStringLiteral(".config")));
    setVariable("XDG_DATA_HOME", mDir.filePath(QStringLiteral(".local/share")));
    setVariable("XDG_STATE_HOME", mDir.filePath(QStringLiteral(".local/state")));
    setVariable("XDG_CACHE_HOME", mDir.filePath(QStringLiteral(".cache")));
}

WBTestHome::~WBTestHome()
{
    for (auto it = mSaved.cbegin(); it != mSaved.cend(); ++it) {
        if (mWasSet.value(it.key()))
            qputenv(it.key().constData(), it.value());
        else
            qunsetenv(it.key().constData());
    }
}

void WBTestHome::setVariable(const char* name, const QString& value)
{
    // Saved at the first change alone: a second call for the same name would otherwise save the
    // test's own value as the old one.
    if (!mSaved.contains(name)) {
        // qgetenv() gives the same empty array for an unset and an empty variable, so this is kept
        // apart.
        mWasSet.insert(name, qEnvironmentVariableIsSet(name));
        mSaved.insert(name, qgetenv(name));
    }
    qputenv(name, value.toLocal8Bit());
}

int WBRunProgram(const QString& program, const QStringList& arguments, int timeoutMs,
                 QByteArray* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Collects the killed process before its QProcess is destroyed.
        process.waitForFinished();
        return -1;
    }
    if (output)
        *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
