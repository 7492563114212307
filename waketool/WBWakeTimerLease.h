#pragma once

#include "WBWakeLease.h"

#include <ctime>

// The lease of the running process: a monotonic timer that sends the process SIGKILL, which
// ends it even while stopped. Its state changes are crash-safe, so being ended at any moment
// leaves the list and the RTC consistent.
class WBWakeTimerLease : public WBWakeLease
{
public:
    WBWakeTimerLease() = default;
    ~WBWakeTimerLease() override;
    WBWakeTimerLease(const WBWakeTimerLease&) = delete;
    WBWakeTimerLease& operator=(const WBWakeTimerLease&) = delete;

    bool renew(int milliseconds) override;
    void end() override;

private:
    bool mCreated = false;
    timer_t mTimer{};
};
