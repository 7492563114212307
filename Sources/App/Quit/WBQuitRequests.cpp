#include "WBQuitRequests.h"

namespace {

// Whether a asks for something b does not.
bool asksForMore(const WBQuitRequests::Request& a, const WBQuitRequests::Request& b)
{
    return (a.skipsReminderQuestion && !b.skipsReminderQuestion) ||
           (a.relaunches && !b.relaunches) || (a.asksNothing && !b.asksNothing);
}

} // namespace

void WBQuitRequests::ask(const Request& request)
{
    if (mTerminated)
        return;
    // The same quit asked for again is the one whose question is up.
    if (mDeciding && !mWaiting && !asksForMore(request, *mDeciding))
        return;
    Request merged = mWaiting.value_or(Request());
    merged.skipsReminderQuestion |= request.skipsReminderQuestion;
    merged.relaunches |= request.relaunches;
    merged.asksNothing |= request.asksNothing;
    mWaiting = merged;
}

std::optional<WBQuitRequests::Request> WBQuitRequests::next()
{
    if (mTerminated || mDeciding || !mWaiting)
        return std::nullopt;
    mDeciding = mWaiting;
    mWaiting.reset();
    return mDeciding;
}

void WBQuitRequests::decided(bool terminate)
{
    mDeciding.reset();
    if (!terminate)
        return;
    mTerminated = true;
    mWaiting.reset();
}
