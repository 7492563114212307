#pragma once

#include <optional>

// Which quit request is decided when: the quit's rules apart from the delegate. A request can
// come at any moment, also while another is being decided (its questions run event loops that
// serve the bus, the signals and the menus). One request is decided at a time; one asked for
// meanwhile waits for that decision, unless it asks for nothing the one being decided does not;
// once a decision terminates, later requests change nothing.
class WBQuitRequests
{
public:
    struct Request
    {
        // The quit does not ask about armed reminders (the scripting Quit, a signal, a relaunch).
        bool skipsReminderQuestion = false;
        // The program starts again once this instance has ended.
        bool relaunches = false;
        // Nobody is there to answer (a termination signal, a session that allows no
        // interaction): the quit asks nothing, and what it cannot save goes to the log.
        bool asksNothing = false;
    };

    // Requests that wait for their turn are merged into one that asks for what any of them did.
    void ask(const Request& request);
    // The request to decide now; none while one is being decided, when none waits, or once
    // terminated.
    std::optional<Request> next();
    // The answer for the request last given by next.
    void decided(bool terminate);

    bool isDeciding() const { return mDeciding.has_value(); }
    bool hasTerminated() const { return mTerminated; }

private:
    std::optional<Request> mWaiting;
    std::optional<Request> mDeciding;
    bool mTerminated = false;
};
