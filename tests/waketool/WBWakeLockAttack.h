#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

// One user's many runs of the test build that keep the event list's lock busy while that user
// tries to stop whichever run holds it; meanwhile another user's "-s" is timed. Needs root.
namespace WBWakeLockAttack {

struct Outcome
{
    // The timed run's exit status; -1 when it did not end within the limit (it is killed).
    int status = -1;
    std::chrono::milliseconds took{0};
    // How many of the hostile user's stops reached a run holding the lock; -1 when that user's
    // process could not start.
    int stopsThatReached = 0;
};

// The test build at testHost on the fake root folder root: copies runs of user hostile,
// alternating "-s" and "-d", each started again as soon as it ends, and one run of user
// victim scheduling an event ten minutes ahead, waited for up to the limit. The list's lock
// must exist already.
Outcome timeRunUnderAttack(const std::string& testHost, const std::string& root, uid_t hostile,
                           uid_t victim, int copies, std::chrono::milliseconds limit);

} // namespace WBWakeLockAttack
