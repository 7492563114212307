#pragma once

#include "WBRtcEmulator.h"
#include "WBWakeSystem.h"

#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <unistd.h>

// The lease of a run in the tests: it ends nothing, and notes how it was used. A lease ended
// while the state folder's lock is still taken would leave a stopped run holding it unbounded.
class WBFakeWakeLease : public WBWakeLease
{
public:
    explicit WBFakeWakeLease(std::string lockPath) : mLockPath(std::move(lockPath)) {}

    bool renew(int milliseconds) override
    {
        if (!available)
            return false;
        ++renewals;
        lastBoundMs = milliseconds;
        renewedBeforeCallerLeft = renewedBeforeCallerLeft || !callerLeft;
        active = true;
        return true;
    }
    void end() override
    {
        active = false;
        const int fd = ::open(mLockPath.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            endedWhileLocked = true;
        ::close(fd);
    }

    bool available = true;
    // Set by the system when the run leaves its caller.
    bool callerLeft = false;
    bool renewedBeforeCallerLeft = false;
    bool active = false;
    bool endedWhileLocked = false;
    int lastBoundMs = 0;
    int renewals = 0;

private:
    std::string mLockPath;
};

// The system of one tool run in the tests: a set-user-ID run by user 1000 unless changed, a
// clock the test sets, the emulated RTC, the state folder the test gives and a lease that
// notes how it was used.
class WBFakeWakeSystem : public WBWakeSystem
{
public:
    explicit WBFakeWakeSystem(std::string stateFolder)
        : rtcEmulator([this] { return clock; }), state(std::move(stateFolder)),
          leaseFake(state + "/lock")
    {
    }

    bool leaveCaller() override
    {
        leaseFake.callerLeft = leaveCallerAnswer;
        return leaveCallerAnswer;
    }
    uid_t realUid() const override { return ruid; }
    uid_t effectiveUid() const override { return euid; }
    std::optional<uid_t> authorizingUser() const override { return authorizing; }
    std::optional<WBWakeAccount> account(uid_t uid) const override
    {
        const auto found = accounts.find(uid);
        if (found == accounts.end())
            return std::nullopt;
        return found->second;
    }
    std::int64_t now() const override { return clock; }
    int openOwnImage() const override { return ::open(image.c_str(), O_RDONLY | O_CLOEXEC); }
    std::string stateFolder() const override { return state; }
    WBRtcAlarm& rtc() override { return rtcInUse ? *rtcInUse : rtcEmulator; }
    WBWakeLease& lease() override { return leaseFake; }

    bool leaveCallerAnswer = true;
    uid_t ruid = 1000;
    uid_t euid = 0;
    std::optional<uid_t> authorizing;
    std::map<uid_t, WBWakeAccount> accounts;
    std::int64_t clock = 1700000000;
    // A file root owns on every system stands for the installed program.
    std::string image = "/bin/true";
    WBRtcEmulator rtcEmulator;
    // The RTC the run uses in place of the emulator, when set.
    WBRtcAlarm* rtcInUse = nullptr;
    std::string state;
    WBFakeWakeLease leaseFake;
};
