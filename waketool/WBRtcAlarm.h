#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The RTC's wake alarm as the kernel offers it in sysfs: "wakealarm" shows the alarm time
// (nothing when none is set) and takes a time to set; "since_epoch" shows the RTC's clock.
// Both count seconds by the RTC's own clock.
class WBRtcAlarm
{
public:
    virtual ~WBRtcAlarm() = default;

    // False when the alarm cannot be read; an empty alarm means none is set.
    virtual bool readAlarm(std::optional<std::int64_t>& alarm) = 0;
    // False when the clock cannot be read.
    virtual bool readTime(std::int64_t& seconds) = 0;
    // Writes the text as "wakealarm" takes it; answers 0 or the error number.
    virtual int writeAlarm(const std::string& text) = 0;
};
