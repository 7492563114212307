#include "WBRelaunch.h"

#include "WBLogging.h"

#include <QProcess>

WBRelaunch::~WBRelaunch()
{
    if (mProgram.isEmpty())
        return;
    // Directly, without a shell, and not waited for.
    if (!QProcess::startDetached(mProgram, {QStringLiteral("-f")}))
        WBLog(QStringLiteral("Warblet could not be started again from %1").arg(mProgram));
}

void WBRelaunch::request(const QString& program)
{
    mProgram = program;
}
