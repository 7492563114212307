#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A PulseAudio server with the test devices (scripts/test-pulse) in a folder of its own, for
// tests that lose their sound server and get a new one. While the object lives, PULSE_SERVER
// names it; the old value comes back, and the server stops, when it goes out of scope.
class WBTestSoundServer
{
public:
    WBTestSoundServer();
    ~WBTestSoundServer();
    WBTestSoundServer(const WBTestSoundServer&) = delete;
    WBTestSoundServer& operator=(const WBTestSoundServer&) = delete;

    // Starts the server (again); false when it did not come up.
    bool start();
    // Stops the server and its feeders: its clients lose their connection.
    bool stop();
    QString address() const { return mAddress; }
    // Runs pactl on this server; false when it fails.
    bool pactl(const QStringList& arguments);

private:
    QTemporaryDir mDir;
    QString mAddress;
    QByteArray mSavedServer;
    bool mHadServer = false;
};
