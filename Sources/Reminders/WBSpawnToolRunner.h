#pragma once

#include "WBToolRunner.h"

// Starts the program as a child process with posix_spawn and waits for it.
class WBSpawnToolRunner : public WBToolRunner
{
public:
    int run(const QString& program, const QStringList& arguments, int timeoutMs,
            QByteArray* errorOutput = nullptr) override;
};
