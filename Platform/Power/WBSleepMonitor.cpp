/*
 * Turns logind's PrepareForSleep signal into willSleep() and didWake(), and manages the delay lock
 * around them. start() subscribes and requests the lock, prepareForSleep() releases it for sleep
 * and requests another on waking, and stop() ends both. The lock is a file descriptor that arrives
 * asynchronously, so mStarted, mAsleep and mLockRequested decide whether to ask for one and
 * whether a reply is still wanted.
 */
#include "WBSleepMonitor.h"

#include "WBBundle.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSignal = QStringLiteral("PrepareForSleep");

} // namespace

WBSleepMonitor::WBSleepMonitor(const QDBusConnection& bus, LogFunction log, QObject* parent)
    : QObject(parent), mBus(bus), mLog(std::move(log))
{
}

WBSleepMonitor::~WBSleepMonitor()
{
    stop();
}

bool WBSleepMonitor::start()
{
    if (mStarted)
        return true;
    if (!mBus.isConnected()) {
        logOnce(QStringLiteral("No sleep and wake notices: the system bus is not available (%1).")
                    .arg(mBus.lastError().message()));
        return false;
    }
    // Naming the service makes the bus deliver the signal only when logind itself sends it.
    if (!mBus.connect(kService, kPath, kInterface, kSignal, this, SLOT(prepareForSleep(bool)))) {
        logOnce(QStringLiteral("No sleep and wake notices: cannot subscribe to logind (%1).")
                    .arg(mBus.lastError().message()));
        return false;
    }
    mStarted = true;
    takeLock();
    return true;
}

void WBSleepMonitor::stop()
{
    if (!mStarted)
        return;
    mBus.disconnect(kService, kPath, kInterface, kSignal, this, SLOT(prepareForSleep(bool)));
    mStarted = false;
    mLock = QDBusUnixFileDescriptor();
}

void WBSleepMonitor::prepareForSleep(bool sleeping)
{
    if (!mStarted)
        return;
    mAsleep = sleeping;
    if (sleeping) {
        // Directly connected handlers finish before emit returns, and so run while the lock is
        // held. A queued handler would run only after the release.
        emit willSleep();
        // Closing the last copy of the descriptor tells logind that sleep may go on.
        mLock = QDBusUnixFileDescriptor();
    } else {
        takeLock();
        emit didWake();
    }
}

void WBSleepMonitor::takeLock()
{
    // Keeps to one request in flight and one lock held. If the computer wakes while an earlier
    // request is pending, that reply supplies the lock, since mAsleep is false again by then.
    if (mLockRequested || mLock.isValid())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << WBBundle::name()
         << QStringLiteral("Prepares its reminders for sleep") << QStringLiteral("delay");
    mLockRequested = true;
    // The call is asynchronous so that the thread does not wait for logind. The watcher is a child
    // of the monitor and goes with it, so the lambda cannot run on a destroyed monitor.
    auto* watcher = new QDBusPendingCallWatcher(mBus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                // The watcher is still emitting its signal here, so it must not be deleted
                // directly.
                finished->deleteLater();
                mLockRequested = false;
                const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
                if (reply.isError()) {
                    logOnce(QStringLiteral("Sleep does not wait for %1: logind gave no "
                                           "inhibitor lock (%2).")
                                .arg(WBBundle::name(), reply.error().message()));
                    return;
                }
                // A lock that comes after sleep began or after stop() is dropped with the reply.
                if (mStarted && !mAsleep)
                    mLock = reply.value();
            });
}

void WBSleepMonitor::logOnce(const QString& message)
{
    // One flag serves all messages: the first one logged is also the last.
    if (mLogged)
        return;
    mLogged = true;
    if (mLog)
        mLog(message);
}
