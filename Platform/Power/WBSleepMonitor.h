#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

#include <functional>

// Sleep and wake notices from systemd-logind (PrepareForSleep on the system bus). While the
// computer is awake it holds a "delay" inhibitor lock, so that logind waits for willSleep()
// to be handled (at most its InhibitDelayMaxSec) before the computer sleeps. Main thread only.
class WBSleepMonitor : public QObject
{
    Q_OBJECT

public:
    using LogFunction = std::function<void(const QString& message)>;

    // The bus is the system bus in the program and a test bus in tests; log receives the one
    // line that says why no notices can come.
    WBSleepMonitor(const QDBusConnection& bus, LogFunction log, QObject* parent = nullptr);
    ~WBSleepMonitor() override;

    // Subscribes to logind's notices and asks for the lock. False, logged, when the bus is not
    // connected or refuses the subscription; a logind that does not answer is logged when it
    // fails to. Each failure is logged once for the monitor's life.
    bool start();
    // Unsubscribes and releases the lock (at termination).
    void stop();
    // Whether the delay lock is held now.
    bool holdsLock() const { return mLock.isValid(); }

signals:
    // Before the computer sleeps; the lock is released when the handlers return.
    void willSleep();
    // After the computer woke; the lock is asked for again first.
    void didWake();

private slots:
    void prepareForSleep(bool sleeping);

private:
    void takeLock();
    void logOnce(const QString& message);

    QDBusConnection mBus;
    LogFunction mLog;
    QDBusUnixFileDescriptor mLock;
    bool mStarted = false;
    bool mAsleep = false;
    bool mLockRequested = false;
    bool mLogged = false;
};
