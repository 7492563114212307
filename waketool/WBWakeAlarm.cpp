#include "WBWakeAlarm.h"

#include <algorithm>

namespace WBWakeAlarm {

namespace {

// The tool's own alarm that the RTC holds: the one it last wrote or one a run was about to
// write when it ended.
std::optional<WBProgrammedAlarm> ownAlarm(const WBWakeEventList& list, std::int64_t value)
{
    for (const std::optional<WBProgrammedAlarm>& alarm : {list.programmed(), list.intent()})
        if (alarm && alarm->rtcValue != 0 && alarm->rtcValue == value)
            return alarm;
    return std::nullopt;
}

} // namespace

Outcome program(WBWakeEventList& list, WBRtcAlarm& rtc, std::int64_t now,
                const std::function<std::int64_t()>& clock, bool check,
                const RecordIntent& recordIntent)
{
    const std::optional<std::int64_t> desired = list.earliestAfter(now);
    const std::optional<WBProgrammedAlarm> programmed = list.programmed();
    if (!check && !list.intent() &&
        desired == (programmed ? std::optional(programmed->eventTime) : std::nullopt))
        return Outcome::Done;

    std::optional<std::int64_t> current;
    if (!rtc.readAlarm(current))
        return Outcome::Failed;
    const std::optional<WBProgrammedAlarm> held = current ? ownAlarm(list, *current) : std::nullopt;
    if (current && !held)
        return Outcome::Foreign;
    list.setProgrammed(held);
    list.setIntent(std::nullopt);

    // The change is recorded first, so that a run ending at any moment after leaves no alarm
    // that the next run takes for another program's. A set alarm must be cleared before
    // another can be written.
    const auto change = [&](const WBProgrammedAlarm& next) {
        if (!recordIntent(list.programmed(), next))
            return false;
        list.setIntent(next);
        if (current) {
            if (rtc.writeAlarm("0") != 0)
                return false;
            list.setProgrammed(std::nullopt);
        }
        if (next.rtcValue != 0 && rtc.writeAlarm(std::to_string(next.rtcValue)) != 0)
            return false;
        list.setProgrammed(next.rtcValue != 0 ? std::optional(next) : std::nullopt);
        list.setIntent(std::nullopt);
        return true;
    };

    if (!desired) {
        if (current && !change(WBProgrammedAlarm{0, 0}))
            return Outcome::Failed;
        return Outcome::Done;
    }

    // The RTC may keep local time: the alarm is set as far ahead of its clock as the event is
    // ahead of the system's, both read now; at least a second, for an event that came due
    // meanwhile.
    const std::int64_t systemNow = clock();
    std::int64_t rtcNow = 0;
    if (!rtc.readTime(rtcNow))
        return Outcome::Failed;
    const std::int64_t value = rtcNow + std::max<std::int64_t>(*desired - systemNow, 1);
    if (value <= rtcNow || value > WBWakeEventList::kMaxSeconds)
        return Outcome::Failed;
    const WBProgrammedAlarm next{*desired, value};
    if (current && *current == value) {
        list.setProgrammed(next);
        return Outcome::Done;
    }
    if (!change(next))
        return Outcome::Failed;
    return Outcome::Done;
}

} // namespace WBWakeAlarm
