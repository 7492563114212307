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
    // How often the hostile user tried to stop a run holding the lock, and how many of those
    // stops reached it; -1 when that user's process could not start.
    int stopsTried = 0;
    int stopsThatReached = 0;
};

// The test build at testHost on the fake root folder root: copies runs of user hostile,
// alternating "-s" and "-d", each started again as soon as it ends, and one run of user
// victim scheduling an event ten minutes ahead, started once the hostile user has tried to
// stop a few holders and waited for up to the limit. The list's lock must exist already.
Outcome timeRunUnderAttack(const std::string& testHost, const std::string& root, uid_t hostile,
                           uid_t victim, int copies, std::chrono::milliseconds limit);

} // namespace WBWakeLockAttack
