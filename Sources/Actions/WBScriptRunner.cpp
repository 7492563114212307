/*
 * Turns one run of a child process into a Result and sends its merged output to the log. The
 * signal handlers share the flag "done" with the code that starts the process and waits for it.
 */
#include "WBScriptRunner.h"

#include "WBLogging.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace WBScriptRunner {

bool isExecutableScript(const QString& program)
{
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable();
}

Result run(const QString& program, const QString& filepath)
{
    Result result;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WARBLET_FILEPATH"), filepath);
    environment.insert(QStringLiteral("WARBLET_FILEURL"),
                       QUrl::fromLocalFile(filepath).toString(QUrl::FullyEncoded));
    process.setProcessEnvironment(environment);
    // A script that reads its input gets end of file at once instead of waiting for text that
    // cannot come.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(QFileInfo(program).absolutePath());

    QEventLoop loop;
    bool done = false;
    QObject::connect(&process, &QProcess::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        // A read or write error can occur while the process still runs and must not end the wait.
        if (error == QProcess::FailedToStart || process.state() == QProcess::NotRunning) {
            done = true;
            loop.quit();
        }
    });
    process.start(program, {filepath});
    // A start that fails inside start() has called quit() before the loop runs, where it has no
    // effect; entering the loop then would wait for a signal that has already passed.
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    result.started = process.error() != QProcess::FailedToStart;
    result.crashed = result.started && process.exitStatus() == QProcess::CrashExit;
    // An exit code has a meaning only after a normal exit.
    result.exitCode = result.started && !result.crashed ? process.exitCode() : -1;
    if (!result.started || result.crashed)
        result.errorString = process.errorString();
    const QByteArray output = process.readAll();
    if (!output.isEmpty())
        WBLog(QStringLiteral("%1: %2").arg(program, QString::fromLocal8Bit(output).trimmed()));
    return result;
}

} // namespace WBScriptRunner
