/*
 * Serves logind's manager object on a bus and keeps each lock as a pipe. Inhibit() keeps the read
 * end and hands out the write end; when the last copy of that closes, the notifier wakes
 * release(), which drops the lock. suspend() announces the sleep, and sleepNow() follows once no
 * delay lock on sleep is left or when mDelayLimit fires. The notifiers and the timer need a
 * running event loop.
 */
#include "WBFakeLogind.h"

#include <QDBusError>
#include <QDateTime>
#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");

bool knownWhat(const QString& what)
{
    static const QStringList kinds = {QStringLiteral("shutdown"),
                                      QStringLiteral("sleep"),
                                      QStringLiteral("idle"),
                                      QStringLiteral("handle-power-key"),
                                      QStringLiteral("handle-suspend-key"),
                                      QStringLiteral("handle-hibernate-key"),
                                      QStringLiteral("handle-lid-switch")};
    const QStringList parts = what.split(QLatin1Char(':'));
    // One unknown part refuses the whole list: "sleep:idle" passes, "sleep:" does not, because its
    // second part is empty.
    for (const QString& part : parts)
        if (!kinds.contains(part))
            return false;
    return !parts.isEmpty();
}

} // namespace

WBFakeLogind::WBFakeLogind(QDBusConnection bus, int delayLimitMs)
    : mBus(std::move(bus)), mDelayLimitMs(delayLimitMs)
{
    mDelayLimit.setSingleShot(true);
    connect(&mDelayLimit, &QTimer::timeout, this, &WBFakeLogind::sleepNow);
    // The object comes before the name, so a client that sees the service appear can call it at
    // once.
    mRegistered =
        mBus.registerObject(kPath, this,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
        mBus.registerService(kService);
}

WBFakeLogind::~WBFakeLogind()
{
    mBus.unregisterService(kService);
    mBus.unregisterObject(kPath);
    for (auto& inhibitor : mInhibitors)
        ::close(inhibitor->readEnd);
}

int WBFakeLogind::sleepDelayLocks() const
{
    int count = 0;
    for (const auto& inhibitor : mInhibitors) {
        // Asked at once rather than when the event loop passes: the last copy closed means
        // released, even before release() has run.
        pollfd end = {inhibitor->readEnd, POLLIN, 0};
        // A timeout of 0 only looks and does not wait; POLLHUP is set once no write end is open.
        const bool closed = ::poll(&end, 1, 0) == 1 && (end.revents & POLLHUP);
        if (!closed && inhibitor->mode == QStringLiteral("delay") &&
            inhibitor->what.split(QLatin1Char(':')).contains(QStringLiteral("sleep")))
            ++count;
    }
    return count;
}

QDBusUnixFileDescriptor WBFakeLogind::Inhibit(const QString& what, const QString& who,
                                              const QString& why, const QString& mode)
{
    Q_UNUSED(why);
    if (!knownWhat(what) || (mode != QStringLiteral("block") && mode != QStringLiteral("delay"))) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Invalid what or mode"));
        return {};
    }
    // Delay locks may cover only shutdown and sleep; the other kinds can only be blocked.
    if (mode == QStringLiteral("delay") &&
        (what.contains(QStringLiteral("idle")) || what.contains(QStringLiteral("handle-")))) {
        sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("Delay inhibitors only supported for shutdown and sleep"));
        return {};
    }
    int ends[2];
    // Close-on-exec keeps a program started later from inheriting an end, which would hold the
    // lock beyond its owner.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        sendErrorReply(QDBusError::Failed, QStringLiteral("pipe failed"));
        return {};
    }
    auto inhibitor = std::make_unique<Inhibitor>();
    inhibitor->what = what;
    inhibitor->who = who;
    inhibitor->mode = mode;
    inhibitor->readEnd = ends[0];
    inhibitor->notifier = std::make_unique<QSocketNotifier>(ends[0], QSocketNotifier::Read);
    // Stays valid when mInhibitors grows, since the vector moves the unique_ptr and not the
    // Inhibitor.
    Inhibitor* raw = inhibitor.get();
    connect(inhibitor->notifier.get(), &QSocketNotifier::activated, this,
            [this, raw] { release(raw); });
    mInhibitors.push_back(std::move(inhibitor));
    events << QStringLiteral("inhibit %1 %2 %3").arg(what, mode, who);

    // The local write end has to be closed after the copy is made, or the pipe would never reach
    // its end and the lock would last for good.
    QDBusUnixFileDescriptor handedOut(ends[1]); // a copy of the write end
    ::close(ends[1]);
    return handedOut;
}

void WBFakeLogind::release(Inhibitor* inhibitor)
{
    char byte;
    // Only 0, the end of the pipe, is a release; a byte written by the client or a read error
    // leaves the lock in place.
    if (::read(inhibitor->readEnd, &byte, 1) != 0)
        return;
    events << QStringLiteral("released %1").arg(inhibitor->who);
    ::close(inhibitor->readEnd);
    for (auto it = mInhibitors.begin(); it != mInhibitors.end(); ++it) {
        if (it->get() == inhibitor) {
            (*it)->notifier->setEnabled(false);
            // The notifier is inside its own signal: free it later.
            (*it)->notifier.release()->deleteLater();
            mInhibitors.erase(it);
            break;
        }
    }
    if (mSuspending)
        sleepIfFree();
}

void WBFakeLogind::suspend()
{
    if (mSuspending)
        return;
    // Set before the signal goes out, so that a lock released from here on leads to sleepIfFree().
    mSuspending = true;
    mSuspendStartMs = QDateTime::currentMSecsSinceEpoch();
    events << QStringLiteral("PrepareForSleep true");
    emit PrepareForSleep(true);
    mDelayLimit.start(mDelayLimitMs);
    // With no lock held the sleep happens right here, and sleepNow() stops the timer just started.
    sleepIfFree();
}

void WBFakeLogind::sleepIfFree()
{
    if (sleepDelayLocks() == 0)
        sleepNow();
}

void WBFakeLogind::sleepNow()
{
    // The flag and the timer are cleared first, so neither a later release nor the limit can cause
    // a second sleep.
    mSuspending = false;
    mDelayLimit.stop();
    lastSleepWaitMs = QDateTime::currentMSecsSinceEpoch() - mSuspendStartMs;
    // A count above 0 means that the delay limit ran out with locks still held.
    events << QStringLiteral("slept with %1 locks").arg(sleepDelayLocks());
    events << QStringLiteral("PrepareForSleep false");
    emit PrepareForSleep(false);
}
