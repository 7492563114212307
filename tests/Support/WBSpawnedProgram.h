#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <sys/types.h>

// A program a test starts with posix_spawn rather than fork, its standard output (and, unless
// told otherwise, its standard error) going to a temporary file. Tests whose process runs audio
// threads start programs this way: after a fork of a process with threads, ThreadSanitizer (as GCC
// 12 ships it) no longer knows what those threads had ordered before, and reports races that are
// none.
class WBSpawnedProgram
{
public:
    WBSpawnedProgram() = default;
    // Ends the program (SIGTERM) when it still runs.
    ~WBSpawnedProgram();
    WBSpawnedProgram(const WBSpawnedProgram&) = delete;
    WBSpawnedProgram& operator=(const WBSpawnedProgram&) = delete;

    // Starts the program found on PATH (or at its path) with the arguments; its standard error
    // goes to /dev/null when keepErrors is false.
    bool start(const QString& program, const QStringList& arguments, bool keepErrors = true);
    bool isRunning();
    // What it wrote so far.
    QByteArray output() const;
    // Waits for its end: its exit status; -1 when it was killed by a signal, or did not end in
    // time (it is then killed).
    int waitForExit(int timeoutMs = 20000);
    // Sends the signal and waits for the end.
    void stop(int signal);

    // Runs the program to its end: its exit status as waitForExit gives it.
    static int run(const QString& program, const QStringList& arguments,
                   QByteArray* output = nullptr, int timeoutMs = 20000);

private:
    QTemporaryFile mOutput;
    pid_t mPid = 0;
    int mStatus = -1;
};
