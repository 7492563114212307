#pragma once

#include "WBRtcAlarm.h"
#include "WBWakeLease.h"

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

// A user as the password database knows them.
struct WBWakeAccount
{
    uid_t uid = 0;
    gid_t gid = 0;
    std::string home;
};

// What one run of the tool learns from and asks of the system. The program uses the real
// process; tests give their own.
class WBWakeSystem
{
public:
    virtual ~WBWakeSystem() = default;

    // Called once, after the arguments passed their checks and before any option is handled.
    virtual void beginRun() {}
    // Called before each take of the event list's lock, once the caller is known: from the
    // first call on neither the caller's signals nor its terminal's stop keys reach the run,
    // and realUid still answers the caller. False when that cannot be done; no lock is taken
    // then.
    virtual bool leaveCaller() { return true; }

    virtual uid_t realUid() const = 0;
    virtual uid_t effectiveUid() const = 0;
    // The user who asked for this run through the administrator authorization; none when the
    // run was not started that way.
    virtual std::optional<uid_t> authorizingUser() const = 0;
    virtual std::optional<WBWakeAccount> account(uid_t uid) const = 0;
    // Seconds since 1970.
    virtual std::int64_t now() const = 0;
    // A read-only descriptor of the running program's own file, or -1 with errno set.
    virtual int openOwnImage() const = 0;
    // Absolute path of the folder that keeps the event list.
    virtual std::string stateFolder() const = 0;
    virtual WBRtcAlarm& rtc() = 0;
    // What bounds the time this run holds the event list's lock.
    virtual WBWakeLease& lease() = 0;
};
