#pragma once

// A bound on how long this process may hold the event list's lock: once renewed, the process
// is ended when it neither ends the lease nor renews it again in time, also while it is
// stopped, so that no run can keep the list from the others.
class WBWakeLease
{
public:
    virtual ~WBWakeLease() = default;

    // Sets the bound to the given time from now; false when no bound can be set, and the lock
    // must not be taken then.
    virtual bool renew(int milliseconds) = 0;
    // Lifts the bound; called only once the lock is let go.
    virtual void end() = 0;
};
