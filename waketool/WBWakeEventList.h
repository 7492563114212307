#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One scheduled wake event: when (seconds since 1970), for which user, by which program.
struct WBWakeEvent
{
    std::int64_t time = 0;
    uid_t uid = 0;
    std::string tag;

    bool operator==(const WBWakeEvent&) const = default;
};

// An RTC alarm of this tool: the event it stands for and the value written to the RTC.
struct WBProgrammedAlarm
{
    std::int64_t eventTime = 0;
    std::int64_t rtcValue = 0;

    bool operator==(const WBProgrammedAlarm&) const = default;
};

// The list of every user's wake events, kept sorted; one event may be listed more than once.
// Beside them it keeps the alarm the tool last wrote and, while a change of the RTC may be under
// way, the alarm about to be written (value 0: about to clear it), so that an alarm the tool set
// is known to it whatever moment a run ended at. Its text form has one line per fact; reading
// skips every line that is not well formed, so a damaged file still gives the events it holds
// intact.
class WBWakeEventList
{
public:
    static constexpr std::size_t kMaxEventsPerUser = 64;
    static constexpr std::size_t kMaxTagLength = 255;
    // Times and RTC values outside 0 ... this are not valid.
    static constexpr std::int64_t kMaxSeconds = 253402300799; // 9999-12-31 23:59:59 UTC

    static WBWakeEventList parse(std::string_view text);
    std::string format() const;

    static bool isValidTag(std::string_view tag);

    const std::vector<WBWakeEvent>& events() const { return mEvents; }
    const std::optional<WBProgrammedAlarm>& programmed() const { return mProgrammed; }
    void setProgrammed(std::optional<WBProgrammedAlarm> alarm) { mProgrammed = alarm; }
    const std::optional<WBProgrammedAlarm>& intent() const { return mIntent; }
    void setIntent(std::optional<WBProgrammedAlarm> alarm) { mIntent = alarm; }

    // Drops the events at or before now.
    void prune(std::int64_t now);
    // False when the event is not valid or its user already has the most events allowed.
    bool add(const WBWakeEvent& event);
    // Removes one listed copy of the event; false when none is listed.
    bool removeOne(const WBWakeEvent& event);
    // Removes every event of the user with the tag; answers how many went.
    std::size_t removeAll(uid_t uid, std::string_view tag);
    // The earliest event time after now.
    std::optional<std::int64_t> earliestAfter(std::int64_t now) const;

private:
    std::vector<WBWakeEvent> mEvents;
    std::optional<WBProgrammedAlarm> mProgrammed;
    std::optional<WBProgrammedAlarm> mIntent;
};
