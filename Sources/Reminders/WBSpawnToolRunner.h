#pragma once

#include "WBToolRunner.h"

#include <sys/types.h>

#include <vector>

// Starts the program as a child process with posix_spawn and waits for it. A child it could not
// end is collected once it has ended, at a later run.
class WBSpawnToolRunner : public WBToolRunner
{
public:
    WBSpawnToolRunner() = default;
    ~WBSpawnToolRunner() override;
    WBSpawnToolRunner(const WBSpawnToolRunner&) = delete;
    WBSpawnToolRunner& operator=(const WBSpawnToolRunner&) = delete;

    int run(const QString& program, const QStringList& arguments, int timeoutMs,
            QByteArray* errorOutput = nullptr) override;

private:
    // Collects the children left running that have ended since.
    void collectLeft();

    std::vector<pid_t> mLeft;
};
