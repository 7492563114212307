#pragma once

#include "WBRtcEmulator.h"
#include "WBWakeSystem.h"

#include <fcntl.h>
#include <map>

// The system of one tool run in the tests: a set-user-ID run by user 1000 unless changed, a
// clock the test sets, the emulated RTC, and the state folder the test gives.
class WBFakeWakeSystem : public WBWakeSystem
{
public:
    explicit WBFakeWakeSystem(std::string stateFolder)
        : rtcEmulator([this] { return clock; }), state(std::move(stateFolder))
    {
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
};
