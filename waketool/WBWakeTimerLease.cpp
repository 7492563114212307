#include "WBWakeTimerLease.h"

#include <csignal>

WBWakeTimerLease::~WBWakeTimerLease()
{
    if (mCreated)
        ::timer_delete(mTimer);
}

bool WBWakeTimerLease::renew(int milliseconds)
{
    if (milliseconds <= 0)
        return false;
    if (!mCreated) {
        sigevent event{};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = SIGKILL;
        // The monotonic clock stands still while the computer sleeps: a run that was holding
        // the lock when it went to sleep is not ended for that.
        if (::timer_create(CLOCK_MONOTONIC, &event, &mTimer) != 0)
            return false;
        mCreated = true;
    }
    itimerspec bound{};
    bound.it_value.tv_sec = milliseconds / 1000;
    bound.it_value.tv_nsec = long(milliseconds % 1000) * 1000000L;
    return ::timer_settime(mTimer, 0, &bound, nullptr) == 0;
}

void WBWakeTimerLease::end()
{
    if (!mCreated)
        return;
    const itimerspec none{};
    ::timer_settime(mTimer, 0, &none, nullptr);
}
