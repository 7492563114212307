#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

class QSocketNotifier;

// A stand-in for systemd-logind's manager on a test bus, following its rules: Inhibit hands out
// one end of a pipe and the lock lasts until every copy of it is closed; a suspend sends
// PrepareForSleep(true), waits until no delay lock on "sleep" is left (or the delay limit
// passed), sleeps, and sends PrepareForSleep(false). What happens is written to events().
class WBFakeLogind : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    explicit WBFakeLogind(QDBusConnection bus, int delayLimitMs = 5000);
    ~WBFakeLogind() override;

    bool isRegistered() const { return mRegistered; }
    // Delay locks on "sleep" held now.
    int sleepDelayLocks() const;
    // Starts a suspend as logind's Suspend method does; the sleep itself follows the locks.
    void suspend();
    bool isSuspending() const { return mSuspending; }

    // "inhibit <what> <mode> <who>", "PrepareForSleep true", "released <who>",
    // "slept with <n> locks", "PrepareForSleep false". The test may add its own.
    QStringList events;
    // How long the last suspend waited for the delay locks.
    qint64 lastSleepWaitMs = -1;

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode);

signals:
    void PrepareForSleep(bool start);

private:
    struct Inhibitor
    {
        QString what;
        QString who;
        QString mode;
        int readEnd = -1;
        std::unique_ptr<QSocketNotifier> notifier;
    };
    void release(Inhibitor* inhibitor);
    void sleepIfFree();
    void sleepNow();

    QDBusConnection mBus;
    int mDelayLimitMs;
    bool mRegistered = false;
    bool mSuspending = false;
    qint64 mSuspendStartMs = 0;
    QTimer mDelayLimit;
    std::vector<std::unique_ptr<Inhibitor>> mInhibitors;
};
