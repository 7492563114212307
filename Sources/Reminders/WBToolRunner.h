#pragma once

#include <QString>
#include <QStringList>

// Runs a program to its end, without a shell, and answers how it ended. Tests give their own.
class WBToolRunner
{
public:
    static constexpr int kNoTimeLimit = -1;
    // What run answers when the program could not be started.
    static constexpr int kNotStarted = -1;

    virtual ~WBToolRunner() = default;

    // Blocks until the program ends. The exit status; 128 + the signal's number when a signal
    // ended it (a run still going at the time limit is killed); kNotStarted when it could not
    // start.
    virtual int run(const QString& program, const QStringList& arguments, int timeoutMs) = 0;
};
