#include "WBTestStatusNotifierHost.h"

#include <QTest>

namespace {

const QByteArray kRegistered = "registered ";

} // namespace

WBTestStatusNotifierHost::~WBTestStatusNotifierHost()
{
    stop();
}

bool WBTestStatusNotifierHost::start(int timeoutMs)
{
    // A ready line left from an earlier run would end the wait below at once.
    mOutput.clear();
    mWatcher.start(QStringLiteral(WB_TEST_BINARY_DIR "/bin/WBFakeStatusNotifierWatcher"));
    if (!mWatcher.waitForStarted(5000)) {
        mError = QStringLiteral("the watcher did not start: ") + mWatcher.errorString();
        return false;
    }
    // It says "ready" once it owns its name, and ends when the name is taken.
    (void)QTest::qWaitFor(
        [&] {
            p_read();
            return mOutput.contains("ready\n") || mWatcher.state() != QProcess::Running;
        },
        timeoutMs);
    if (mOutput.contains("ready\n"))
        return true;
    mError = QStringLiteral("the watcher did not take its name: ") + QString::fromUtf8(mOutput);
    return false;
}

void WBTestStatusNotifierHost::stop()
{
    if (mWatcher.state() == QProcess::NotRunning)
        return;
    mWatcher.kill();
    mWatcher.waitForFinished();
}

void WBTestStatusNotifierHost::p_read()
{
    // Each read hands over only what is new, so it is appended and items() can go through the
    // whole output again.
    mOutput += mWatcher.readAllStandardOutput();
}

QStringList WBTestStatusNotifierHost::items()
{
    p_read();
    // Whole lines only: the end of one may still be on its way.
    const QByteArray lines = mOutput.left(mOutput.lastIndexOf('\n') + 1);
    // With "registered :1.5\nregis" read so far, the list is just ":1.5"; before the first newline
    // it is empty.
    QStringList names;
    for (const QByteArray& line : lines.split('\n'))
        if (line.startsWith(kRegistered))
            names << QString::fromUtf8(line.mid(kRegistered.size()));
    return names;
}

QString WBTestStatusNotifierHost::waitForItem(int timeoutMs)
{
    QString item;
    (void)QTest::qWaitFor(
        [&] {
            item = items().value(0);
            return !item.isEmpty();
        },
        timeoutMs);
    return item;
}
