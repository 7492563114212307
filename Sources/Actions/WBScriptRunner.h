#pragma once

#include <QString>

// Runs a user's executable script on one file, without a shell: the path is its one argument
// and WARBLET_FILEPATH (WARBLET_FILEURL its file URL). The caller waits in a local event loop,
// so the script can still ask the application over the session bus; timers and other events
// keep running meanwhile, user input does not.
namespace WBScriptRunner {
struct Result
{
    bool started = false;
    bool crashed = false;
    int exitCode = -1;
    QString errorString;
};

// Whether the file is a regular file this user may execute.
bool isExecutableScript(const QString& program);
Result run(const QString& program, const QString& filepath);
} // namespace WBScriptRunner
