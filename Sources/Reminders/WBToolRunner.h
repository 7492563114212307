#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs a program to its end, without a shell, and answers how it ended. Tests give their own.
class WBToolRunner
{
public:
    static constexpr int kNoTimeLimit = -1;
    // What run answers when the program could not be started.
    static constexpr int kNotStarted = -1;
    // What run answers when the program was still going at the time limit and could not be
    // ended (a set-user-ID program that took root as its real user): it is left to end alone.
    static constexpr int kNotEnded = -2;
    // How much of a program's error output is kept.
    static constexpr int kErrorOutputLimit = 4096;

    virtual ~WBToolRunner() = default;

    // Blocks until the program ends, or until the time limit. The exit status; 128 + the
    // signal's number when a signal ended it (a run still going at the time limit is killed);
    // kNotStarted when it could not start; kNotEnded when it could not be killed. With errorOutput,
    // what the program writes on its standard error comes there (its first kErrorOutputLimit bytes)
    // instead of this program's standard error.
    virtual int run(const QString& program, const QStringList& arguments, int timeoutMs,
                    QByteArray* errorOutput = nullptr) = 0;
};
