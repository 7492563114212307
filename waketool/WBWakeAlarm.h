#pragma once

#include "WBRtcAlarm.h"
#include "WBWakeEventList.h"

// Keeps the RTC's one wake alarm on the earliest future event of the list. An alarm this tool
// did not write belongs to another program and is never changed.
namespace WBWakeAlarm {

enum class Outcome
{
    Done,    // the RTC holds the earliest future event, or no alarm when there is none
    Foreign, // another program's alarm is set; nothing was written
    Failed   // the RTC could not be read or written
};

// Brings the RTC in line with the list and records in it what was written. Unless told to
// check, nothing is read or written when the earliest event is already the one programmed.
Outcome program(WBWakeEventList& list, WBRtcAlarm& rtc, std::int64_t now, bool check);

} // namespace WBWakeAlarm
