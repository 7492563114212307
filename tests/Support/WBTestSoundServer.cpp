/*
 * Runs the test-pulse script to start and stop a PulseAudio server in a temporary folder, with
 * PULSE_SERVER naming its socket for as long as the object lives.
 */
#include "WBTestSoundServer.h"

#include "WBTestHome.h"

#include <QProcess>

namespace {
const QString kScript = QStringLiteral(WB_TEST_SOURCE_DIR "/scripts/test-pulse");
} // namespace

WBTestSoundServer::WBTestSoundServer()
    : mAddress(QStringLiteral("unix:") + mDir.filePath(QStringLiteral("pulse/native"))),
      mSavedServer(qgetenv("PULSE_SERVER")), mHadServer(qEnvironmentVariableIsSet("PULSE_SERVER"))
{
    qputenv("PULSE_SERVER", mAddress.toLocal8Bit());
}

WBTestSoundServer::~WBTestSoundServer()
{
    // Comes first, while PULSE_SERVER still names this server and its folder is still there.
    stop();
    if (mHadServer)
        qputenv("PULSE_SERVER", mSavedServer);
    else
        qunsetenv("PULSE_SERVER");
}

bool WBTestSoundServer::start()
{
    QByteArray output;
    // An exit status of 0 is not enough: the script must also have printed this object's address.
    return WBRunProgram(kScript, {QStringLiteral("start"), mDir.path()}, 20000, &output) == 0 &&
           output.contains(mAddress.toLocal8Bit());
}

bool WBTestSoundServer::stop()
{
    return WBRunProgram(kScript, {QStringLiteral("stop"), mDir.path()}) == 0;
}

bool WBTestSoundServer::pactl(const QStringList& arguments)
{
    return WBRunProgram(QStringLiteral("pactl"), arguments) == 0;
}
