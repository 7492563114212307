#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// A desktop panel's status-notifier host for one test, on the session bus: the stand-in
// watcher (WBFakeStatusNotifierWatcher) started, waited for until it owns its name, and stopped
// when the host goes; the tray items that register with it, by their bus names.
class WBTestStatusNotifierHost
{
public:
    WBTestStatusNotifierHost() = default;
    ~WBTestStatusNotifierHost();
    WBTestStatusNotifierHost(const WBTestStatusNotifierHost&) = delete;
    WBTestStatusNotifierHost& operator=(const WBTestStatusNotifierHost&) = delete;

    // Starts the watcher and waits until it owns its name; false (with the reason in error())
    // when it does not come up.
    bool start(int timeoutMs);
    void stop();
    bool isRunning() const { return mWatcher.state() != QProcess::NotRunning; }

    // The bus name of the first item that registered, waited for; empty when none came.
    QString waitForItem(int timeoutMs);
    // The bus names of the items that have registered so far, in order, one for each time.
    QStringList items();
    QString error() const { return mError; }

private:
    void p_read();

    QProcess mWatcher;
    QByteArray mOutput;
    QString mError;
};
