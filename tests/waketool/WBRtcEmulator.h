#pragma once

#include "WBRtcAlarm.h"

#include <functional>
#include <string>
#include <vector>

// An RTC with a wake alarm that follows the kernel's rules for "wakealarm": the alarm is kept
// in the RTC's own clock; writing a time at or before that clock clears the alarm; writing a
// later one while an alarm is set fails with EBUSY; "+N" is N seconds from now and "+=N" moves
// a set alarm N seconds on; the alarm clears itself when it rings; a cleared alarm reads as
// nothing. Stands in for the real RTC, which this machine lacks.
class WBRtcEmulator : public WBRtcAlarm
{
public:
    struct State
    {
        bool present = true;     // false: no RTC at all
        std::int64_t offset = 0; // RTC clock minus system clock (an RTC kept in local time)
        bool enabled = false;
        std::int64_t alarm = 0;
    };

    explicit WBRtcEmulator(std::function<std::int64_t()> systemClock);

    bool readAlarm(std::optional<std::int64_t>& alarm) override;
    bool readTime(std::int64_t& seconds) override;
    int writeAlarm(const std::string& text) override;

    // The alarm as "wakealarm" shows it.
    std::optional<std::int64_t> alarm();
    std::int64_t rtcNow() const { return mSystemClock() + mState.offset; }

    State& state() { return mState; }
    // Every text written, in order.
    const std::vector<std::string>& writes() const { return mWrites; }

    std::string saveState() const;
    static State parseState(const std::string& text);

private:
    std::function<std::int64_t()> mSystemClock;
    State mState;
    std::vector<std::string> mWrites;
};
