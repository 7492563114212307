#pragma once

#include "WBRtcAlarm.h"
#include "WBWakeEventList.h"

#include <functional>

// Keeps the RTC's one wake alarm on the earliest future event of the list. An alarm this tool
// did not write belongs to another program and is never changed.
namespace WBWakeAlarm {

enum class Outcome
{
    Done,    // the RTC holds the earliest future event, or no alarm when there is none
    Foreign, // another program's alarm is set; nothing was written
    Failed   // the RTC could not be read or written, or the intent could not be saved
};

// Saves for the next run, before the RTC is written, which alarm of the tool the RTC holds now
// (none when it holds none) and which it is about to hold (value 0: none). False when that
// could not be saved; the RTC is then left as it is.
using RecordIntent = std::function<bool(const std::optional<WBProgrammedAlarm>& held,
                                        const WBProgrammedAlarm& next)>;

// Brings the RTC in line with the list and records in it what the RTC holds; what a failure
// leaves uncertain stays in the list as its intent, which the next run reads the RTC for.
// Unless told to check, nothing is read or written when the earliest event is already the one
// programmed and no change was left uncertain. The events are taken as of now; the clock is
// read again just before the RTC's time, so that a stall in between does not shift the alarm.
Outcome program(WBWakeEventList& list, WBRtcAlarm& rtc, std::int64_t now,
                const std::function<std::int64_t()>& clock, bool check,
                const RecordIntent& recordIntent);

} // namespace WBWakeAlarm
