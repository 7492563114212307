#include "WBWakeplanner.h"

#include "WBUniqueFd.h"
#include "WBWakeAlarm.h"
#include "WBWakeInstaller.h"
#include "WBWakeStateFolder.h"
#include "WBWakeStatus.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <sys/stat.h>

#include <vector>

namespace {

bool argumentsAcceptable(int argc, char** argv)
{
    if (argc < 1 || argc > WBWakeplanner::kMaxArguments || !argv)
        return false;
    for (int i = 0; i < argc; ++i)
        if (!argv[i] || ::strnlen(argv[i], WBWakeplanner::kMaxArgumentBytes + 1) >
                            WBWakeplanner::kMaxArgumentBytes)
            return false;
    return true;
}

// The running program must be root's own file for anything but "-i".
int checkOwnImage(const WBWakeSystem& system)
{
    const WBUniqueFd image(system.openOwnImage());
    struct stat info;
    if (!image.valid() || ::fstat(image.get(), &info) != 0)
        return kWBWakeCannotExamineSelf;
    return info.st_uid == 0 ? kWBWakeOK : kWBWakeNotOwnedByRoot;
}

// Seconds since the reference date, read as strtod reads them (text that is no number is 0),
// as whole seconds since 1970; none when not finite or out of range.
std::optional<std::int64_t> eventTime(const char* text)
{
    const double seconds = std::strtod(text, nullptr);
    if (!std::isfinite(seconds) || std::fabs(seconds) > double(WBWakeEventList::kMaxSeconds))
        return std::nullopt;
    const std::int64_t time = WBWakeplanner::kReferenceEpoch + std::llround(seconds);
    if (time < 0 || time > WBWakeEventList::kMaxSeconds)
        return std::nullopt;
    return time;
}

// The options that change the event list. Each reads its value first, then takes the state
// folder's lock for the short step that reads the list without its past events, changes it,
// brings the RTC in line and writes the list back when it differs from what was read.
class Run
{
public:
    Run(WBWakeSystem& system, const char* tag) : mSystem(system), mTag(tag) {}

    int schedule(const char* value)
    {
        const std::optional<std::int64_t> time = eventTime(value);
        if (!time)
            return kWBWakeScheduleFailed;
        const WBWakeEvent event{*time, mSystem.realUid(), mTag};
        return change(kWBWakeScheduleFailed, [&](WBWakeEventList& list, const Step& step) {
            if (event.time <= step.now || !list.add(event))
                return kWBWakeScheduleFailed;
            if (program(list, step, true) != WBWakeAlarm::Outcome::Done) {
                // What was written to the RTC stays recorded; the event is not kept.
                list.removeOne(event);
                return kWBWakeScheduleFailed;
            }
            return kWBWakeOK;
        });
    }

    int cancel(const char* value)
    {
        const std::optional<std::int64_t> time = eventTime(value);
        return change(kWBWakeCancelFailed, [&](WBWakeEventList& list, const Step& step) {
            const bool found = time && list.removeOne(WBWakeEvent{*time, mSystem.realUid(), mTag});
            // Also when nothing was found: the alarm may have rung for an event now past.
            const int status = reprogram(list, step);
            return found ? status : kWBWakeCancelFailed;
        });
    }

    int cancelAll()
    {
        return change(kWBWakeCancelFailed, [&](WBWakeEventList& list, const Step& step) {
            list.removeAll(mSystem.realUid(), mTag);
            return reprogram(list, step);
        });
    }

private:
    // The time of one locked step, and how it records a change of the RTC before making it.
    struct Step
    {
        std::int64_t now;
        WBWakeAlarm::RecordIntent recordIntent;
    };

    template <typename Edit> int change(int failure, Edit edit)
    {
        WBWakeStateFolder folder;
        if (!mSystem.leaveCaller() || !folder.open(mSystem.stateFolder(), mSystem.lease()))
            return failure;
        const std::int64_t now = mSystem.now();
        std::string written;
        WBWakeEventList list = folder.read(&written);
        list.prune(now);
        // An intent is saved with the events as they were read: a run that ends before its
        // last save has changed no event.
        const WBWakeEventList before = list;
        const Step step{
            now, [&](const std::optional<WBProgrammedAlarm>& held, const WBProgrammedAlarm& next) {
                WBWakeEventList saved = before;
                saved.setProgrammed(held);
                saved.setIntent(next);
                if (!folder.write(saved))
                    return false;
                written = saved.format();
                return true;
            }};
        const int status = edit(list, step);
        if (list.format() != written && !folder.write(list))
            return failure;
        return status;
    }

    WBWakeAlarm::Outcome program(WBWakeEventList& list, const Step& step, bool check)
    {
        return WBWakeAlarm::program(
            list, mSystem.rtc(), step.now, [this] { return mSystem.now(); }, check,
            step.recordIntent);
    }

    // After a cancel: another program's alarm stays, only the list changes.
    int reprogram(WBWakeEventList& list, const Step& step)
    {
        return program(list, step, false) == WBWakeAlarm::Outcome::Failed ? kWBWakeCancelFailed
                                                                          : kWBWakeOK;
    }

    WBWakeSystem& mSystem;
    const char* mTag;
};

struct Option
{
    int letter;
    const char* value;
};

// The options in the order given; none when one is unknown or lacks its value.
std::optional<std::vector<Option>> readOptions(int argc, char** argv)
{
    // getopt reorders the vector it is given; the caller's stays as it was.
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    optind = 0; // a fresh scan, also when a process runs more than once
    std::vector<Option> options;
    int letter;
    while ((letter = ::getopt(argc, arguments.data(), "xi:d:s:")) != -1) {
        if (letter == '?' || letter == ':')
            return std::nullopt;
        options.push_back({letter, optarg});
    }
    return options;
}

} // namespace

namespace WBWakeplanner {

int run(int argc, char** argv, WBWakeSystem& system, const char* tag)
{
    if (!argumentsAcceptable(argc, argv))
        return kWBWakeBadArguments;
    system.beginRun();

    // A usage error is found before any option is handled.
    const std::optional<std::vector<Option>> options = readOptions(argc, argv);
    if (!options)
        return kWBWakeBadArguments;
    Run work(system, tag);
    for (const Option& option : *options) {
        int status = kWBWakeOK;
        if (option.letter == 'i') {
            status = WBWakeInstaller::install(option.value, system);
        } else if ((status = checkOwnImage(system)) == kWBWakeOK) {
            if (option.letter == 's')
                status = work.schedule(option.value);
            else if (option.letter == 'd')
                status = work.cancel(option.value);
            else if (option.letter == 'x')
                status = work.cancelAll();
        }
        if (status != kWBWakeOK)
            return status;
    }
    return kWBWakeOK;
}

} // namespace WBWakeplanner
