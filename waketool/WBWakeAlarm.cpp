#include "WBWakeAlarm.h"

namespace WBWakeAlarm {

Outcome program(WBWakeEventList& list, WBRtcAlarm& rtc, std::int64_t now, bool check)
{
    const std::optional<std::int64_t> desired = list.earliestAfter(now);
    const std::optional<WBProgrammedAlarm> programmed = list.programmed();
    if (!check && desired == (programmed ? std::optional(programmed->eventTime) : std::nullopt))
        return Outcome::Done;

    std::optional<std::int64_t> current;
    if (!rtc.readAlarm(current))
        return Outcome::Failed;
    if (current && (!programmed || *current != programmed->rtcValue))
        return Outcome::Foreign;

    if (!desired) {
        if (current && rtc.writeAlarm("0") != 0)
            return Outcome::Failed;
        list.setProgrammed(std::nullopt);
        return Outcome::Done;
    }

    // The RTC may keep local time: the alarm is set as far ahead of its clock as the event is
    // ahead of now.
    std::int64_t rtcNow = 0;
    if (!rtc.readTime(rtcNow))
        return Outcome::Failed;
    const std::int64_t value = rtcNow + (*desired - now);
    if (value <= rtcNow || value > WBWakeEventList::kMaxSeconds)
        return Outcome::Failed;
    if (current && *current == value) {
        list.setProgrammed(WBProgrammedAlarm{*desired, value});
        return Outcome::Done;
    }
    // A set alarm must be cleared before another can be written.
    if (current) {
        if (rtc.writeAlarm("0") != 0)
            return Outcome::Failed;
        list.setProgrammed(std::nullopt);
    }
    if (rtc.writeAlarm(std::to_string(value)) != 0)
        return Outcome::Failed;
    list.setProgrammed(WBProgrammedAlarm{*desired, value});
    return Outcome::Done;
}

} // namespace WBWakeAlarm
