#include "WBTestSoundServer.h"

#include "WBSpawnedProgram.h"

#include <QCoreApplication>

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
    stop();
    if (mHadServer)
        qputenv("PULSE_SERVER", mSavedServer);
    else
        qunsetenv("PULSE_SERVER");
}

bool WBTestSoundServer::start()
{
    // Stopped also when this process ends without its destructors.
    QByteArray output;
    const QStringList arguments = {QStringLiteral("start"), mDir.path(),
                                   QString::number(QCoreApplication::applicationPid())};
    return WBSpawnedProgram::run(kScript, arguments, &output) == 0 &&
           output.contains(mAddress.toLocal8Bit());
}

bool WBTestSoundServer::stop()
{
    return WBSpawnedProgram::run(kScript, {QStringLiteral("stop"), mDir.path()}) == 0;
}

bool WBTestSoundServer::pactl(const QStringList& arguments, QByteArray* output)
{
    return WBSpawnedProgram::run(QStringLiteral("pactl"), arguments, output) == 0;
}
