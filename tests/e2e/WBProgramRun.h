#pragma once

#include <QByteArray>
#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>

// One run of the warblet program in the test environment, reached over the session bus.
class WBProgramRun
{
public:
    WBProgramRun();
    ~WBProgramRun();

    // Starts the program and waits until it owns its bus name.
    bool start(const QStringList& arguments = {}, int timeoutMs = 15000);
    // Runs the program to its end (a second launch) and gives its exit code.
    static int runToEnd(const QStringList& arguments, int timeoutMs = 15000);

    QProcess& process() { return mProcess; }
    bool waitForExit(int timeoutMs = 10000);

    QDBusMessage call(const QString& method, const QVariantList& arguments = {});
    QVariant property(const QString& name);

    // Whether a window whose title holds the text is mapped on the X server.
    static bool hasMappedWindow(const QString& title);

    // The first mapped window whose title matches the pattern; empty when there is none.
    static QString windowId(const QString& titlePattern);
    // Clicks the left button at a point of the window.
    static bool click(const QString& window, int x, int y);
    // Gives the window the keyboard focus and types the key combination ("ctrl+alt+2").
    static bool key(const QString& window, const QString& keys);

    static QString program();
    static bool nameIsOwned();

private:
    QProcess mProcess;
};
