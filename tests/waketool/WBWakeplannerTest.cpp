// The tool's logic against the emulated RTC and a temporary state folder.

#include "WBWakeplanner.h"
#include "WBFakeWakeSystem.h"
#include "WBWakeInstaller.h"
#include "WBWakeStateFolder.h"
#include "WBWakeStatus.h"
#include "WBWakeTestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <getopt.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTag = "org.warblet.Warblet";

// What a hostile user does just before the tool's next rename, once; set by a test.
std::function<void(const char* from)> gBeforeNextRename;
// The lease whose renewals a test follows, and how many it had at each disk sync since.
const WBFakeWakeLease* gSyncedLease = nullptr;
std::vector<int> gRenewalsAtSyncs;

} // namespace

// The tool's renames in this program come here, and go on to the system's.
extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept
{
    if (gBeforeNextRename)
        std::exchange(gBeforeNextRename, nullptr)(from);
    return int(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, 0));
}

// The tool's disk syncs in this program come here, and are not made: what a sync makes
// durable shows only after a power loss, and the disk's load would set the tests' pace.
extern "C" int fsync(int fd)
{
    if (gSyncedLease)
        gRenewalsAtSyncs.push_back(gSyncedLease->renewals);
    return ::fcntl(fd, F_GETFD) < 0 ? -1 : 0;
}

namespace {

class WakeplannerEmulatedRtcTest : public testing::Test
{
protected:
    explicit WakeplannerEmulatedRtcTest(const std::string& parent = std::string())
        : folder(parent), system(folder.file("state"))
    {
        opterr = 0;
    }

    int run(const std::vector<std::string>& arguments, const std::string& path = "wakeplanner")
    {
        std::vector<std::string> all{path};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        return WBWakeplanner::run(int(all.size()), argv.data(), system, kTag);
    }
    // "-s" or "-d" for a time some seconds from now.
    std::string at(const char* option, std::int64_t secondsFromNow) const
    {
        return option + std::to_string(system.clock + secondsFromNow - 978307200);
    }
    int runAs(uid_t uid, const std::vector<std::string>& arguments)
    {
        system.ruid = uid;
        return run(arguments);
    }
    std::optional<std::int64_t> alarmFromNow()
    {
        const auto alarm = system.rtcEmulator.alarm();
        if (!alarm)
            return std::nullopt;
        return *alarm - system.rtcEmulator.rtcNow();
    }
    WBWakeEventList list() const
    {
        return WBWakeEventList::parse(WBWakeTestFiles::read(folder.file("state/events")));
    }

    WBWakeTestFolder folder;
    WBFakeWakeSystem system;
};

struct ArgumentCase
{
    const char* name;
    std::vector<std::string> arguments;
    int status;
};

TEST_F(WakeplannerEmulatedRtcTest, ArgumentTable)
{
    // A time ahead written with leading zeros to fill the argument.
    const std::string ahead = at("-s", 120).substr(2);
    const std::string longest = "-s" + std::string(253 - ahead.size(), '0') + ahead;
    const std::vector<ArgumentCase> cases = {
        {"no argument", {}, kWBWakeOK},
        {"two arguments", {"-x", "-x"}, kWBWakeOK},
        {"three arguments", {"-x", "-x", "-x"}, kWBWakeBadArguments},
        {"a 255-byte argument", {longest}, kWBWakeOK},
        {"a 256-byte argument", {"-x" + std::string(254, 'x')}, kWBWakeBadArguments},
        {"a 256-byte argument after a good one",
         {"-x", std::string(256, 'x')},
         kWBWakeBadArguments},
        {"unknown option", {"-z"}, kWBWakeBadArguments},
        {"unknown option after a good one", {"-x", "-z"}, kWBWakeBadArguments},
        {"unknown letter joined to a good one", {"-xz"}, kWBWakeBadArguments},
        {"-s without its value", {"-s"}, kWBWakeBadArguments},
        {"-d without its value", {"-x", "-d"}, kWBWakeBadArguments},
        {"-s with a non-number", {"-sabc"}, kWBWakeScheduleFailed},
        {"-s with the reference date", {"-s0"}, kWBWakeScheduleFailed},
        {"-s with a time in the past", {at("-s", -10)}, kWBWakeScheduleFailed},
        {"-s with now", {at("-s", 0)}, kWBWakeScheduleFailed},
        {"-s with nan", {"-snan"}, kWBWakeScheduleFailed},
        {"-s with infinity", {"-sinf"}, kWBWakeScheduleFailed},
        {"-s beyond year 9999", {"-s1e12"}, kWBWakeScheduleFailed},
        {"-s with a time ahead", {at("-s", 120)}, kWBWakeOK},
        {"-d with no such event", {at("-d", 500)}, kWBWakeCancelFailed},
        {"-d with a non-number", {"-dabc"}, kWBWakeCancelFailed},
        {"-x", {"-x"}, kWBWakeOK},
        {"-i in a set-user-ID run", {"-i/home/user/.local/share"}, kWBWakeNoRootRights},
        {"-i without its value", {"-i"}, kWBWakeBadArguments},
    };
    for (const ArgumentCase& c : cases)
        EXPECT_EQ(run(c.arguments), c.status) << c.name;

    EXPECT_EQ(run({"-x"}, std::string(255, 'p')), kWBWakeOK) << "a 255-byte path";
    EXPECT_EQ(run({"-x"}, std::string(256, 'p')), kWBWakeBadArguments) << "a 256-byte path";
    char* none[] = {nullptr};
    EXPECT_EQ(WBWakeplanner::run(0, none, system, kTag), kWBWakeBadArguments) << "no path";
}

TEST_F(WakeplannerEmulatedRtcTest, BadArgumentsTouchNothing)
{
    EXPECT_EQ(run({"-x", at("-s", 100), "-x"}), kWBWakeBadArguments);
    EXPECT_EQ(run({at("-s", 100) + std::string(250, '0')}), kWBWakeBadArguments);
    // A usage error after a good option: the good one is not handled either.
    EXPECT_EQ(run({at("-s", 100), "-q"}), kWBWakeBadArguments);
    EXPECT_EQ(run({at("-s", 100), "-d"}), kWBWakeBadArguments);
    EXPECT_FALSE(WBWakeTestFiles::exists(folder.file("state")));
    EXPECT_TRUE(system.rtcEmulator.writes().empty());
}

TEST_F(WakeplannerEmulatedRtcTest, OwnProgramFileIsCheckedForEveryOptionButInstall)
{
    const std::string notRoots = folder.file("image");
    WBWakeTestFiles::write(notRoots, "program");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(notRoots.c_str(), 65534, 65534), 0);
    }
    system.image = notRoots;
    for (const char* option : {"-x", "-s1", "-d1"})
        EXPECT_EQ(run({option}), kWBWakeNotOwnedByRoot) << option;
    EXPECT_EQ(run({"-i/x"}), kWBWakeNoRootRights);

    system.image = folder.file("missing");
    for (const char* option : {"-x", "-s1", "-d1"})
        EXPECT_EQ(run({option}), kWBWakeCannotExamineSelf) << option;
    EXPECT_TRUE(system.rtcEmulator.writes().empty());
}

TEST_F(WakeplannerEmulatedRtcTest, ScheduleThreeCancelOneLeavesTheEarliestRemaining)
{
    // An RTC kept in local time, an hour ahead of the system clock.
    system.rtcEmulator.state().offset = 3600;
    ASSERT_EQ(run({at("-s", 300)}), kWBWakeOK);
    EXPECT_EQ(alarmFromNow(), 300);
    ASSERT_EQ(run({at("-s", 100)}), kWBWakeOK);
    EXPECT_EQ(alarmFromNow(), 100);
    ASSERT_EQ(run({at("-s", 200)}), kWBWakeOK);
    EXPECT_EQ(alarmFromNow(), 100);
    EXPECT_EQ(system.rtcEmulator.alarm(), system.clock + 3600 + 100);

    ASSERT_EQ(run({at("-d", 100)}), kWBWakeOK);
    EXPECT_EQ(alarmFromNow(), 200);
    EXPECT_EQ(list().events().size(), 2u);

    ASSERT_EQ(run({at("-d", 300)}), kWBWakeOK);
    EXPECT_EQ(alarmFromNow(), 200);
    ASSERT_EQ(run({at("-d", 200)}), kWBWakeOK);
    EXPECT_EQ(alarmFromNow(), std::nullopt);
    EXPECT_TRUE(list().events().empty());
}

TEST_F(WakeplannerEmulatedRtcTest, OneCancelRemovesOneOfTwoEventsAtTheSameSecond)
{
    ASSERT_EQ(run({at("-s", 100)}), kWBWakeOK);
    ASSERT_EQ(run({at("-s", 100)}), kWBWakeOK);
    ASSERT_EQ(run({at("-d", 100)}), kWBWakeOK);
    EXPECT_EQ(alarmFromNow(), 100);
    ASSERT_EQ(run({at("-d", 100)}), kWBWakeOK);
    EXPECT_EQ(alarmFromNow(), std::nullopt);
    EXPECT_EQ(run({at("-d", 100)}), kWBWakeCancelFailed);
}

TEST_F(WakeplannerEmulatedRtcTest, FractionsRoundTheSameWayForScheduleAndCancel)
{
    const std::int64_t base = system.clock + 1000 - 978307200;
    ASSERT_EQ(run({"-s" + std::to_string(base) + ".4"}), kWBWakeOK);
    ASSERT_EQ(run({"-s" + std::to_string(base) + ".5"}), kWBWakeOK);
    EXPECT_EQ(run({"-d" + std::to_string(base + 1)}), kWBWakeOK);
    EXPECT_EQ(run({"-d" + std::to_string(base) + ".4"}), kWBWakeOK);
    EXPECT_TRUE(list().events().empty());
}

TEST_F(WakeplannerEmulatedRtcTest, CancelAllLeavesOtherUsersAndOtherProgramsEvents)
{
    ASSERT_EQ(runAs(1000, {at("-s", 100)}), kWBWakeOK);
    ASSERT_EQ(runAs(1000, {at("-s", 400)}), kWBWakeOK);
    ASSERT_EQ(runAs(1001, {at("-s", 50)}), kWBWakeOK);
    ASSERT_EQ(runAs(1001, {at("-s", 200)}), kWBWakeOK);
    EXPECT_EQ(alarmFromNow(), 50);

    // Another program's event of the same user, written into the list beside ours.
    WBWakeEventList withOther = list();
    ASSERT_TRUE(withOther.add({system.clock + 300, 1000, "org.example.Other"}));
    WBWakeTestFiles::write(folder.file("state/events"), withOther.format());

    ASSERT_EQ(runAs(1001, {"-x"}), kWBWakeOK);
    EXPECT_EQ(alarmFromNow(), 100);
    const std::vector<WBWakeEvent> left = list().events();
    ASSERT_EQ(left.size(), 3u);
    for (const WBWakeEvent& event : left)
        EXPECT_EQ(event.uid, 1000u);

    ASSERT_EQ(runAs(1000, {"-x"}), kWBWakeOK);
    ASSERT_EQ(list().events().size(), 1u);
    EXPECT_EQ(list().events().front().tag, "org.example.Other");
    EXPECT_EQ(alarmFromNow(), 300);
}

TEST_F(WakeplannerEmulatedRtcTest, AnotherProgramsAlarmIsNeverCleared)
{
    // Set before any of ours.
    ASSERT_EQ(system.rtcEmulator.writeAlarm(std::to_string(system.rtcEmulator.rtcNow() + 500)), 0);
    const std::size_t theirWrites = system.rtcEmulator.writes().size();
    EXPECT_EQ(run({at("-s", 100)}), kWBWakeScheduleFailed);
    EXPECT_EQ(run({"-x"}), kWBWakeOK);
    EXPECT_EQ(run({at("-d", 100)}), kWBWakeCancelFailed);
    EXPECT_EQ(alarmFromNow(), 500);
    EXPECT_EQ(system.rtcEmulator.writes().size(), theirWrites);
    EXPECT_TRUE(list().events().empty());

    // Set over ours while ours was waiting: our cancels change only the list.
    system.rtcEmulator.state().enabled = false;
    ASSERT_EQ(run({at("-s", 100)}), kWBWakeOK);
    ASSERT_EQ(run({at("-s", 200)}), kWBWakeOK);
    ASSERT_EQ(system.rtcEmulator.writeAlarm("0"), 0);
    ASSERT_EQ(system.rtcEmulator.writeAlarm("+700"), 0);
    EXPECT_EQ(run({at("-s", 50)}), kWBWakeScheduleFailed);
    EXPECT_EQ(run({at("-d", 100)}), kWBWakeOK);
    EXPECT_EQ(run({"-x"}), kWBWakeOK);
    EXPECT_EQ(alarmFromNow(), 700);
    EXPECT_TRUE(list().events().empty());
}

TEST_F(WakeplannerEmulatedRtcTest, AfterTheAlarmRingsTheNextRunProgramsTheNextEvent)
{
    const std::string first = at("-d", 100);
    ASSERT_EQ(runAs(1000, {at("-s", 100)}), kWBWakeOK);
    ASSERT_EQ(runAs(1001, {at("-s", 200)}), kWBWakeOK);
    ASSERT_EQ(runAs(1001, {at("-s", 300)}), kWBWakeOK);
    system.clock += 150;
    EXPECT_EQ(alarmFromNow(), std::nullopt); // it rang
    // Cancelling the event that rang finds it gone, and programs the next one.
    EXPECT_EQ(runAs(1000, {first}), kWBWakeCancelFailed);
    EXPECT_EQ(alarmFromNow(), 50);

    system.clock += 100;
    EXPECT_EQ(alarmFromNow(), std::nullopt);
    ASSERT_EQ(runAs(1002, {"-x"}), kWBWakeOK);
    EXPECT_EQ(alarmFromNow(), 50);
    ASSERT_EQ(list().events().size(), 1u);
    EXPECT_EQ(list().events().front().uid, 1001u);
}

TEST_F(WakeplannerEmulatedRtcTest, OptionsAreHandledInTheOrderGiven)
{
    ASSERT_EQ(run({at("-s", 100)}), kWBWakeOK);
    ASSERT_EQ(run({"-x", at("-s", 200)}), kWBWakeOK);
    ASSERT_EQ(list().events().size(), 1u);
    EXPECT_EQ(alarmFromNow(), 200);
    ASSERT_EQ(run({at("-s", 300), "-x"}), kWBWakeOK);
    EXPECT_TRUE(list().events().empty());
    EXPECT_EQ(alarmFromNow(), std::nullopt);
    // The first failure ends the run.
    EXPECT_EQ(run({"-s0", "-x"}), kWBWakeScheduleFailed);
}

TEST_F(WakeplannerEmulatedRtcTest, WithoutAnRtcSchedulingFailsAndNothingIsKept)
{
    system.rtcEmulator.state().present = false;
    EXPECT_EQ(run({at("-s", 100)}), kWBWakeScheduleFailed);
    EXPECT_TRUE(list().events().empty());
    EXPECT_EQ(run({"-x"}), kWBWakeOK); // nothing to change: the RTC is not asked

    system.rtcEmulator.state().present = true;
    ASSERT_EQ(run({at("-s", 100)}), kWBWakeOK);
    system.rtcEmulator.state().present = false;
    EXPECT_EQ(run({at("-d", 100)}), kWBWakeCancelFailed);
    EXPECT_TRUE(list().events().empty());
}

TEST_F(WakeplannerEmulatedRtcTest, EachUserHasAtMostSixtyFourEvents)
{
    for (int i = 1; i <= 64; ++i)
        ASSERT_EQ(run({at("-s", 100 + i)}), kWBWakeOK) << i;
    EXPECT_EQ(run({at("-s", 50)}), kWBWakeScheduleFailed);
    EXPECT_EQ(alarmFromNow(), 101);
    EXPECT_EQ(runAs(1001, {at("-s", 50)}), kWBWakeOK);
    EXPECT_EQ(alarmFromNow(), 50);
}

TEST_F(WakeplannerEmulatedRtcTest, StateFolderMustBeClosedToOthers)
{
    ASSERT_EQ(::mkdir(folder.file("state").c_str(), 0755), 0);
    EXPECT_EQ(run({at("-s", 100)}), kWBWakeScheduleFailed);
    EXPECT_EQ(run({"-x"}), kWBWakeCancelFailed);
    ASSERT_EQ(::chmod(folder.file("state").c_str(), 0700), 0);
    EXPECT_EQ(run({at("-s", 100)}), kWBWakeOK);

    // A link in its place is not followed.
    ASSERT_EQ(::rename(folder.file("state").c_str(), folder.file("real").c_str()), 0);
    ASSERT_EQ(::symlink(folder.file("real").c_str(), folder.file("state").c_str()), 0);
    EXPECT_EQ(run({"-x"}), kWBWakeCancelFailed);
}

TEST_F(WakeplannerEmulatedRtcTest, WritesTheListWholeAndPrivately)
{
    ASSERT_EQ(run({at("-s", 100)}), kWBWakeOK);
    struct stat info;
    ASSERT_EQ(::stat(folder.file("state/events").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(folder.file("state").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(WBWakeTestFiles::exists(folder.file("state/events.new")));
    const WBWakeEventList written = list();
    ASSERT_EQ(written.events().size(), 1u);
    EXPECT_EQ(written.events().front(),
              (WBWakeEvent{system.clock + 100, 1000, "org.warblet.Warblet"}));
    ASSERT_TRUE(written.programmed());
    EXPECT_EQ(written.programmed()->rtcValue, *system.rtcEmulator.alarm());
}

// The emulated RTC, through which a run ends at a chosen write, just before or just after it.
class RunEndingRtc : public WBRtcAlarm
{
public:
    struct Ended
    {
    };

    RunEndingRtc(WBRtcAlarm& rtc, int endingWrite, bool afterIt)
        : mRtc(rtc), mEndingWrite(endingWrite), mAfterIt(afterIt)
    {
    }

    bool readAlarm(std::optional<std::int64_t>& alarm) override { return mRtc.readAlarm(alarm); }
    bool readTime(std::int64_t& seconds) override { return mRtc.readTime(seconds); }
    int writeAlarm(const std::string& text) override
    {
        if (mWrites++ != mEndingWrite)
            return mRtc.writeAlarm(text);
        if (mAfterIt)
            mRtc.writeAlarm(text);
        throw Ended{};
    }

private:
    WBRtcAlarm& mRtc;
    int mEndingWrite;
    bool mAfterIt;
    int mWrites = 0;
};

// An RTC whose first alarm read stalls the run: the system's clock moves on meanwhile.
class StallingRtc : public WBRtcAlarm
{
public:
    StallingRtc(WBRtcAlarm& rtc, std::int64_t& clock, int seconds)
        : mRtc(rtc), mClock(clock), mSeconds(seconds)
    {
    }

    bool readAlarm(std::optional<std::int64_t>& alarm) override
    {
        mClock += std::exchange(mSeconds, 0);
        return mRtc.readAlarm(alarm);
    }
    bool readTime(std::int64_t& seconds) override { return mRtc.readTime(seconds); }
    int writeAlarm(const std::string& text) override { return mRtc.writeAlarm(text); }

private:
    WBRtcAlarm& mRtc;
    std::int64_t& mClock;
    int mSeconds;
};

TEST_F(WakeplannerEmulatedRtcTest, AStallDuringTheRunDoesNotShiftTheAlarm)
{
    // An RTC kept in local time, an hour ahead; the event is due 100 s after the run starts.
    system.rtcEmulator.state().offset = 3600;
    const std::int64_t due = system.clock + 100;
    const std::string option = at("-s", 100);
    StallingRtc stalling(system.rtcEmulator, system.clock, 5);
    system.rtcInUse = &stalling;
    EXPECT_EQ(run({option}), kWBWakeOK);
    system.rtcInUse = nullptr;
    EXPECT_EQ(system.rtcEmulator.alarm(), due + 3600);
}

TEST_F(WakeplannerEmulatedRtcTest, ARunEndedAroundAnyRtcWriteLeavesNothingThatJamsTheNextRun)
{
    struct Case
    {
        const char* option;
        std::int64_t time; // seconds from now; 0 for none
        int writes;        // what the run writes to the RTC
    };
    // The user's own event at 100 s is programmed; the run moves the alarm or clears it.
    const std::vector<Case> cases = {{"-s", 50, 2}, {"-d", 100, 1}, {"-x", 0, 1}};
    for (const Case& c : cases) {
        for (int write = 0; write < c.writes; ++write) {
            for (const bool afterIt : {false, true}) {
                const std::string name = std::string(c.option) + " ended " +
                                         (afterIt ? "after" : "before") + " write " +
                                         std::to_string(write);
                ASSERT_EQ(runAs(1000, {"-x"}), kWBWakeOK);
                ASSERT_EQ(runAs(1000, {at("-s", 100)}), kWBWakeOK);
                const std::vector<WBWakeEvent> before = list().events();

                RunEndingRtc ending(system.rtcEmulator, write, afterIt);
                system.rtcInUse = &ending;
                const std::string option = c.time ? at(c.option, c.time) : c.option;
                EXPECT_THROW(runAs(1000, {option}), RunEndingRtc::Ended) << name;
                system.rtcInUse = nullptr;
                // A run that ends before its last save has changed no event.
                EXPECT_EQ(list().events(), before) << name;

                // Another user's runs go on, and the RTC follows the list again.
                EXPECT_EQ(runAs(1001, {at("-s", 200)}), kWBWakeOK) << name;
                EXPECT_EQ(alarmFromNow(), 100) << name;
                EXPECT_EQ(runAs(1001, {at("-d", 200)}), kWBWakeOK) << name;
                EXPECT_EQ(alarmFromNow(), 100) << name;
                EXPECT_EQ(runAs(1000, {"-x"}), kWBWakeOK) << name;
                EXPECT_EQ(alarmFromNow(), std::nullopt) << name;
            }
        }
    }
}

TEST_F(WakeplannerEmulatedRtcTest, AChangeLeftUncertainIsCheckedByTheNextRunThatChangesNothing)
{
    // A run ended just after clearing the alarm to set another: the alarm is gone, and the
    // list still names the old one.
    ASSERT_EQ(runAs(1000, {at("-s", 100)}), kWBWakeOK);
    ASSERT_EQ(runAs(1001, {at("-s", 300)}), kWBWakeOK);
    RunEndingRtc ending(system.rtcEmulator, 0, true);
    system.rtcInUse = &ending;
    EXPECT_THROW(runAs(1000, {at("-s", 50)}), RunEndingRtc::Ended);
    system.rtcInUse = nullptr;
    ASSERT_EQ(alarmFromNow(), std::nullopt);

    // A cancel that leaves the earliest event as it was still sets the alarm again.
    EXPECT_EQ(runAs(1001, {at("-d", 300)}), kWBWakeOK);
    EXPECT_EQ(alarmFromNow(), 100);
    EXPECT_FALSE(list().intent());
}

TEST_F(WakeplannerEmulatedRtcTest, WithoutALeaseTheListIsNotTaken)
{
    system.leaseFake.available = false;
    EXPECT_EQ(run({at("-s", 100)}), kWBWakeScheduleFailed);
    EXPECT_EQ(run({"-x"}), kWBWakeCancelFailed);
    EXPECT_TRUE(list().events().empty());
    EXPECT_TRUE(system.rtcEmulator.writes().empty());

    // With one, each change holds it while the list is taken, and lets go of the list first.
    system.leaseFake.available = true;
    ASSERT_EQ(run({at("-s", 100), "-x"}), kWBWakeOK);
    EXPECT_EQ(system.leaseFake.lastBoundMs, WBWakeStateFolder::kLockLeaseMs);
    EXPECT_FALSE(system.leaseFake.active);
    EXPECT_FALSE(system.leaseFake.endedWhileLocked);
}

// The caller may stop a run it can still signal: the list is taken only once the run has left
// its caller, and not at all when it could not.
TEST_F(WakeplannerEmulatedRtcTest, TheListIsTakenOnlyOnceTheRunHasLeftItsCaller)
{
    system.leaveCallerAnswer = false;
    EXPECT_EQ(run({at("-s", 100)}), kWBWakeScheduleFailed);
    EXPECT_EQ(run({at("-d", 100)}), kWBWakeCancelFailed);
    EXPECT_EQ(run({"-x"}), kWBWakeCancelFailed);
    EXPECT_EQ(system.leaseFake.renewals, 0);
    EXPECT_FALSE(WBWakeTestFiles::exists(folder.file("state/lock")));
    EXPECT_TRUE(system.rtcEmulator.writes().empty());

    system.leaveCallerAnswer = true;
    ASSERT_EQ(run({at("-s", 100)}), kWBWakeOK);
    EXPECT_FALSE(system.leaseFake.renewedBeforeCallerLeft);
    ASSERT_EQ(list().events().size(), 1u);
    EXPECT_EQ(list().events().front().uid, 1000u);
}

TEST_F(WakeplannerEmulatedRtcTest, TheLeaseStartsAgainAfterEachDiskSync)
{
    // A sync on a busy disk can take seconds: each gets a whole lease, not what is left of it.
    gSyncedLease = &system.leaseFake;
    gRenewalsAtSyncs.clear();
    const int status = run({at("-s", 100)});
    gSyncedLease = nullptr;
    ASSERT_EQ(status, kWBWakeOK);
    // A first schedule records its intent, then the event: two syncs each.
    ASSERT_EQ(gRenewalsAtSyncs.size(), 4u);
    gRenewalsAtSyncs.push_back(system.leaseFake.renewals);
    for (std::size_t i = 1; i < gRenewalsAtSyncs.size(); ++i)
        EXPECT_GT(gRenewalsAtSyncs[i], gRenewalsAtSyncs[i - 1]) << "no renewal after sync " << i;
}

// A lease for runs in threads of this program: nothing here needs bounding.
class UnboundLease : public WBWakeLease
{
public:
    bool renew(int) override { return true; }
    void end() override {}
};

// However often the list changes hands, no run waits for it longer than its wait in all.
TEST_F(WakeplannerEmulatedRtcTest, RunsQueuedBehindManyOthersWaitNoLongerThanTheirWait)
{
    // Together they hold the list twice as long as each one waits.
    constexpr int kRuns = 100;
    constexpr std::chrono::milliseconds kHold(30);
    constexpr int kWaitMs = 1500;
    std::atomic<int> taken{0};
    std::vector<std::chrono::steady_clock::duration> waits(kRuns);
    std::vector<std::thread> runs;
    for (int i = 0; i < kRuns; ++i)
        runs.emplace_back([&, i] {
            UnboundLease lease;
            WBWakeStateFolder state;
            const auto start = std::chrono::steady_clock::now();
            const bool opened = state.open(system.stateFolder(), lease, kWaitMs);
            waits[std::size_t(i)] = std::chrono::steady_clock::now() - start;
            if (!opened)
                return;
            ++taken;
            std::this_thread::sleep_for(kHold);
        });
    for (std::thread& run : runs)
        run.join();
    EXPECT_GT(taken, kRuns / 4);
    EXPECT_LT(taken, kRuns);
    // A generous margin for a loaded machine: without a bound the last ones wait 3 s.
    for (const auto wait : waits)
        EXPECT_LT(wait, std::chrono::milliseconds(kWaitMs + 1000));
}

TEST_F(WakeplannerEmulatedRtcTest, ARunGivesUpOnAHolderThatKeepsTheList)
{
    UnboundLease lease;
    {
        WBWakeStateFolder made;
        ASSERT_TRUE(made.open(system.stateFolder(), lease, 0));
    }
    const WBUniqueFd held(::open(folder.file("state/lock").c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
    constexpr int kWaitMs = 200;
    WBWakeStateFolder waiting;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(waiting.open(system.stateFolder(), lease, kWaitMs));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kWaitMs));

    ASSERT_EQ(::flock(held.get(), LOCK_UN), 0);
    EXPECT_TRUE(waiting.open(system.stateFolder(), lease, kWaitMs));
}

// "-i": the authorized install into the user's data folder.
class WakeplannerInstallEmulatedRtcTest : public WakeplannerEmulatedRtcTest
{
protected:
    // The folder is reached by "nobody" in one case.
    WakeplannerInstallEmulatedRtcTest() : WakeplannerEmulatedRtcTest("/tmp")
    {
        home = folder.file("home");
        WBWakeTestFiles::makeFolders(home + "/.local/share/Warblet");
        system.ruid = 0;
        system.euid = 0;
        system.authorizing = 4242;
        const uid_t owner = ::geteuid() == 0 ? 65534 : ::geteuid();
        system.accounts[4242] = WBWakeAccount{owner, 65534, home};
        if (::geteuid() == 0)
            chownTree(home, owner);
        std::string image(5000, 'w');
        image.append("end");
        WBWakeTestFiles::write(folder.file("image"), image);
        system.image = folder.file("image");
    }
    static void chownTree(const std::string& top, uid_t owner)
    {
        for (const std::string& path :
             {top, top + "/.local", top + "/.local/share", top + "/.local/share/Warblet"})
            EXPECT_EQ(::chown(path.c_str(), owner, 65534), 0);
    }
    std::string install() { return "-i" + home + "/.local/share"; }
    std::string target() const { return home + "/.local/share/Warblet/wakeplanner"; }
    static void requireRoot()
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root: the installed file is given to root";
    }

    std::string home;
};

TEST_F(WakeplannerInstallEmulatedRtcTest, RefusedWithoutAnAuthorizedRootRun)
{
    system.ruid = 1000; // the installed set-user-ID copy run by a user
    EXPECT_EQ(run({install()}), kWBWakeNoRootRights);
    system.ruid = 0;
    system.authorizing.reset(); // root, but not through the authorization
    EXPECT_EQ(run({install()}), kWBWakeNoRootRights);
    EXPECT_FALSE(WBWakeTestFiles::exists(target()));
}

TEST_F(WakeplannerInstallEmulatedRtcTest, RefusesAFolderThatIsNotTheUsersDataFolder)
{
    const std::vector<std::string> values = {
        "-i" + home,
        "-i" + home + "/.local/share/Warblet",
        "-i" + folder.path() + "/other/.local/share",
        "-i" + home + "/.local/share/../share",
        "-ihome/.local/share",
    };
    for (const std::string& value : values)
        EXPECT_EQ(run({value}), kWBWakeBadFolder) << value;
    EXPECT_FALSE(WBWakeTestFiles::exists(target()));
}

TEST_F(WakeplannerInstallEmulatedRtcTest, RefusesAMissingLinkedOrForeignWarbletFolder)
{
    system.authorizing = 77;
    system.accounts[77] = WBWakeAccount{system.accounts[4242].uid, 65534, folder.file("none")};
    EXPECT_EQ(run({"-i" + folder.file("none") + "/.local/share"}), kWBWakeBadFolder) << "missing";

    // The folder is someone else's.
    system.accounts[77] = WBWakeAccount{4343, 65534, home};
    EXPECT_EQ(run({install()}), kWBWakeBadFolder) << "another user's";

    // The data folder reached through a link.
    system.accounts[77] = WBWakeAccount{system.accounts[4242].uid, 65534, folder.file("linked")};
    ASSERT_EQ(::symlink(home.c_str(), folder.file("linked").c_str()), 0);
    EXPECT_EQ(run({"-i" + folder.file("linked") + "/.local/share"}), kWBWakeBadFolder) << "link";
    EXPECT_FALSE(WBWakeTestFiles::exists(target()));
}

TEST_F(WakeplannerInstallEmulatedRtcTest, OwnProgramThatCannotBeReadGives195)
{
    system.image = folder.file("missing");
    EXPECT_EQ(run({install()}), kWBWakeCannotReadSelf);
    EXPECT_FALSE(WBWakeTestFiles::exists(target()));
}

TEST_F(WakeplannerInstallEmulatedRtcTest, InstallsTheOwnProgramSetUserIdForTheUsersGroup)
{
    requireRoot();
    ASSERT_EQ(run({install()}), kWBWakeOK);
    struct stat info;
    ASSERT_EQ(::lstat(target().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 04710u);
    EXPECT_EQ(WBWakeTestFiles::read(target()), WBWakeTestFiles::read(system.image));
    EXPECT_FALSE(WBWakeTestFiles::exists(home + "/.local/share/Warblet/.wakeplanner.new"));
}

TEST_F(WakeplannerInstallEmulatedRtcTest, ALinkPlantedAtTheTargetIsReplacedNotFollowed)
{
    requireRoot();
    const std::string victim = folder.file("victim");
    WBWakeTestFiles::write(victim, "root's file");
    struct stat before;
    ASSERT_EQ(::stat(victim.c_str(), &before), 0);
    ASSERT_EQ(::symlink(victim.c_str(), target().c_str()), 0);
    ASSERT_EQ(run({install()}), kWBWakeOK);
    EXPECT_EQ(WBWakeTestFiles::read(victim), "root's file");
    struct stat info;
    ASSERT_EQ(::stat(victim.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode, before.st_mode);
    ASSERT_EQ(::lstat(target().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(WBWakeTestFiles::read(target()), WBWakeTestFiles::read(system.image));
}

TEST_F(WakeplannerInstallEmulatedRtcTest, InstallingFromTheInstalledFileLeavesItWhole)
{
    requireRoot();
    ASSERT_EQ(run({install()}), kWBWakeOK);
    struct stat before;
    ASSERT_EQ(::lstat(target().c_str(), &before), 0);
    ASSERT_EQ(::chmod(target().c_str(), 0700), 0);
    system.image = target();
    ASSERT_EQ(run({install()}), kWBWakeOK);
    struct stat after;
    ASSERT_EQ(::lstat(target().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 04710u);
    EXPECT_EQ(WBWakeTestFiles::read(target()), std::string(5000, 'w') + "end");
}

TEST_F(WakeplannerInstallEmulatedRtcTest, ANewFileSwappedBeforeItIsRenamedFailsTheInstall)
{
    requireRoot();
    const std::string folderPath = home + "/.local/share/Warblet";
    const std::string written = folderPath + "/.wakeplanner.new";
    const std::string victim = folder.file("victim");
    WBWakeTestFiles::write(victim, "root's file");
    const uid_t user = system.accounts[4242].uid;
    struct Case
    {
        const char* name;
        std::function<void()> putInPlace;
    };
    const std::vector<Case> cases = {
        {"the user's own file",
         [&] {
             WBWakeTestFiles::write(written, "the user's program");
             ASSERT_EQ(::chown(written.c_str(), user, 65534), 0);
         }},
        {"a link to root's file",
         [&] { ASSERT_EQ(::symlink(victim.c_str(), written.c_str()), 0); }},
    };
    for (const Case& c : cases) {
        // The user moves the new file aside and puts something else under its name.
        gBeforeNextRename = [&](const char* from) {
            ASSERT_STREQ(from, ".wakeplanner.new");
            ASSERT_EQ(::rename(written.c_str(), (folderPath + "/taken").c_str()), 0);
            c.putInPlace();
        };
        EXPECT_EQ(run({install()}), kWBWakeCannotWriteTarget) << c.name;
        EXPECT_FALSE(gBeforeNextRename) << c.name;
        struct stat info;
        ASSERT_EQ(::lstat(target().c_str(), &info), 0) << c.name;
        EXPECT_FALSE(S_ISREG(info.st_mode) && info.st_uid == 0) << c.name;
        EXPECT_EQ(WBWakeTestFiles::read(victim), "root's file") << c.name;
        ::unlink(target().c_str());
        ::unlink((folderPath + "/taken").c_str());
    }
    // Left alone, the same install succeeds.
    EXPECT_EQ(run({install()}), kWBWakeOK);
}

TEST_F(WakeplannerInstallEmulatedRtcTest, WithoutTheRightToGiveTheFileToRootNothingIsLeft)
{
    // A run that believes it is root but may not give files to root: as root, the run goes
    // on in a child that has become "nobody".
    int status = -1;
    if (::geteuid() != 0) {
        status = run({install()});
    } else {
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                ::setresuid(65534, 65534, 65534) != 0)
                ::_exit(255);
            ::_exit(run({install()}));
        }
        int wait = 0;
        ASSERT_EQ(::waitpid(child, &wait, 0), child);
        ASSERT_TRUE(WIFEXITED(wait));
        status = WEXITSTATUS(wait);
    }
    EXPECT_EQ(status, kWBWakeNoRootRights);
    EXPECT_FALSE(WBWakeTestFiles::exists(target()));
    EXPECT_FALSE(WBWakeTestFiles::exists(home + "/.local/share/Warblet/.wakeplanner.new"));
}

} // namespace
