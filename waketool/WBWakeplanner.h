#pragma once

#include "WBWakeSystem.h"

// One run of wakeplanner: checks the arguments, then handles the options in the order given
//   -s<seconds>  schedules a wake event for the calling user
//   -d<seconds>  cancels one such event
//   -x           cancels every event of the calling user
//   -i<folder>   installs the program (a root run through the administrator authorization)
// with seconds counted from 1 January 2001 00:00 GMT. Answers the exit status; an unknown option
// or one without its value is a usage error, found before any option is handled.
namespace WBWakeplanner {

constexpr int kMaxArguments = 3; // the program path and two arguments
constexpr std::size_t kMaxArgumentBytes = 255;
constexpr std::int64_t kReferenceEpoch = 978307200; // 2001-01-01 00:00:00 GMT

int run(int argc, char** argv, WBWakeSystem& system, const char* tag);

} // namespace WBWakeplanner
