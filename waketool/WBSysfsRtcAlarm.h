#pragma once

#include "WBRtcAlarm.h"

// The wake alarm of one RTC through its sysfs folder (for example /sys/class/rtc/rtc0).
class WBSysfsRtcAlarm : public WBRtcAlarm
{
public:
    explicit WBSysfsRtcAlarm(std::string folder) : mFolder(std::move(folder)) {}

    bool readAlarm(std::optional<std::int64_t>& alarm) override;
    bool readTime(std::int64_t& seconds) override;
    int writeAlarm(const std::string& text) override;

private:
    bool readAttribute(const char* name, std::string& text) const;

    std::string mFolder;
};
