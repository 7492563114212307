// The tool as a program: the test build on a fake root folder, and the real program installed
// set-user-ID root in a temporary folder and run by an unprivileged user.

#include "WBRtcEmulator.h"
#include "WBUniqueFd.h"
#include "WBWakeEventList.h"
#include "WBWakeLockAttack.h"
#include "WBWakeStateFolder.h"
#include "WBWakeStatus.h"
#include "WBWakeTestFolder.h"
#include "WBWakeTestProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <iostream>
#include <pwd.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::int64_t kReferenceEpoch = 978307200;

std::string seconds(std::int64_t fromNow)
{
    return std::to_string(std::int64_t(::time(nullptr)) + fromNow - kReferenceEpoch);
}

bool ownedByRoot(const char* path)
{
    struct stat info;
    return ::stat(path, &info) == 0 && info.st_uid == 0;
}

// Waits for the condition, checking it every millisecond; false when it did not come true
// within the time given.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The exit status of the process, as WBWakeTestProcess::wait gives it; -1 when it did not end
// within the time given, and it is killed then.
int waitOrKill(pid_t pid, std::chrono::milliseconds limit)
{
    int status = 0;
    if (!waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, limit)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// Whether a process holds the lock of the event list in the folder.
bool listLocked(const std::string& stateFolder)
{
    const int fd = ::open((stateFolder + "/lock").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// The test build run on a fake root folder with an emulated RTC.
class WakeplannerTestHostEmulatedRtcTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!ownedByRoot(WB_TEST_WAKEPLANNER_TESTHOST))
            GTEST_SKIP() << "the test build is not root's file, so every option but -i answers 100";
        WBWakeTestFiles::makeFolders(root.file("var/lib"));
        WBWakeTestFiles::makeFolders(root.file("sys/class/rtc/rtc0"));
        WBWakeTestFiles::write(root.file("sys/class/rtc/rtc0/emulator"), "1 0 0 0\n");
    }
    int run(const std::vector<std::string>& arguments,
            const std::string& path = WB_TEST_WAKEPLANNER_TESTHOST)
    {
        std::vector<std::string> all{path};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return WBWakeTestProcess::run(all, environment(), WB_TEST_WAKEPLANNER_TESTHOST);
    }
    std::vector<std::string> environment() const
    {
        return {"WAKEPLANNER_TEST_ROOT=" + root.path()};
    }
    // The set-user-ID program as the user starts it.
    pid_t startAs(uid_t user, const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> all{WB_TEST_WAKEPLANNER_TESTHOST};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<std::string> env = environment();
        env.push_back("WAKEPLANNER_TEST_CALLER=" + std::to_string(user));
        return WBWakeTestProcess::start(all, env);
    }
    int runAs(uid_t user, const std::vector<std::string>& arguments) const
    {
        const pid_t pid = startAs(user, arguments);
        return pid < 0 ? -1 : WBWakeTestProcess::wait(pid);
    }
    WBRtcEmulator::State rtc() const
    {
        return WBRtcEmulator::parseState(
            WBWakeTestFiles::read(root.file("sys/class/rtc/rtc0/emulator")));
    }
    WBWakeEventList list() const
    {
        return WBWakeEventList::parse(
            WBWakeTestFiles::read(root.file("var/lib/warblet-wakeplanner/events")));
    }

    // Reachable by "nobody", who runs an installed copy.
    WBWakeTestFolder root{"/tmp"};
};

TEST_F(WakeplannerTestHostEmulatedRtcTest, ArgumentsAsTheProgramGetsThem)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        int status;
    };
    const std::string ahead = seconds(700);
    const std::vector<Case> cases = {
        {"no argument", {}, kWBWakeOK},
        {"three arguments", {"-x", "-x", "-x"}, kWBWakeBadArguments},
        {"a 255-byte argument", {"-s" + std::string(253 - ahead.size(), '0') + ahead}, kWBWakeOK},
        {"a 256-byte argument", {"-" + std::string(255, 'z')}, kWBWakeBadArguments},
        {"unknown option", {"-q"}, kWBWakeBadArguments},
        {"-s without its value", {"-s"}, kWBWakeBadArguments},
        {"-x and an unknown option", {"-x", "-q"}, kWBWakeBadArguments},
        {"-s with a non-number", {"-snoon"}, kWBWakeScheduleFailed},
        {"-s with a time in the past", {"-s" + seconds(-60)}, kWBWakeScheduleFailed},
        {"-d with no such event", {"-d" + seconds(600)}, kWBWakeCancelFailed},
        {"-s as a separate argument", {"-s", seconds(600)}, kWBWakeOK},
        {"-x", {"-x"}, kWBWakeOK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.arguments), c.status) << c.name;
    EXPECT_EQ(run({"-x"}, std::string(256, '/')), kWBWakeBadArguments) << "a 256-byte path";
    EXPECT_EQ(run({"-x"}, std::string(255, '/')), kWBWakeOK) << "a 255-byte path";
}

TEST_F(WakeplannerTestHostEmulatedRtcTest, SchedulesOnTheRtcAndCancels)
{
    ASSERT_EQ(run({"-s" + seconds(900)}), kWBWakeOK);
    ASSERT_EQ(run({"-s" + seconds(300)}), kWBWakeOK);
    const std::int64_t expected = std::int64_t(::time(nullptr)) + 300;
    EXPECT_TRUE(rtc().enabled);
    EXPECT_NEAR(double(rtc().alarm), double(expected), 2.0);
    ASSERT_EQ(run({"-x"}), kWBWakeOK);
    EXPECT_FALSE(rtc().enabled);
    EXPECT_TRUE(list().events().empty());
}

TEST_F(WakeplannerTestHostEmulatedRtcTest, TwoToolsRunningAtOnceLoseNoEvent)
{
    const std::int64_t base = std::int64_t(::time(nullptr)) + 1000 - kReferenceEpoch;
    // Two callers, each starting 20 runs without waiting for the previous one.
    std::vector<pid_t> running;
    for (int i = 0; i < 40; ++i) {
        const std::vector<std::string> arguments{WB_TEST_WAKEPLANNER_TESTHOST,
                                                 "-s" + std::to_string(base + i)};
        running.push_back(WBWakeTestProcess::start(arguments, environment()));
        ASSERT_GT(running.back(), 0);
    }
    for (pid_t pid : running)
        EXPECT_EQ(WBWakeTestProcess::wait(pid), kWBWakeOK);
    EXPECT_EQ(list().events().size(), 40u);
    EXPECT_EQ(rtc().alarm, base + kReferenceEpoch);

    // Cancels of half of them and as many new events, all at once.
    running.clear();
    for (int i = 0; i < 40; ++i) {
        const std::string option =
            i % 2 ? "-d" + std::to_string(base + i) : "-s" + std::to_string(base + 1000 + i);
        running.push_back(
            WBWakeTestProcess::start({WB_TEST_WAKEPLANNER_TESTHOST, option}, environment()));
        ASSERT_GT(running.back(), 0);
    }
    for (pid_t pid : running)
        EXPECT_EQ(WBWakeTestProcess::wait(pid), kWBWakeOK);
    const WBWakeEventList after = list();
    ASSERT_EQ(after.events().size(), 40u);
    for (const WBWakeEvent& event : after.events()) {
        const std::int64_t i = event.time - kReferenceEpoch - base;
        EXPECT_TRUE((i < 40 && i % 2 == 0) || (i >= 1000 && i % 2 == 0)) << i;
    }
    EXPECT_EQ(rtc().alarm, base + kReferenceEpoch);
}

// A user kills their own runs at random moments; another user's runs go on as if nothing had
// happened: the RTC always holds the earliest event of the list.
TEST_F(WakeplannerTestHostEmulatedRtcTest, ARunKilledAtAnyMomentLeavesNoAlarmThatJamsAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: a root run of the test build stands for another user's run";
    constexpr std::uint64_t kSeed = 20251120;
    constexpr int kTries = 300;
    constexpr uid_t kHostile = 65534;
    constexpr uid_t kOther = 4242;
    // An RTC kept in local time, an hour ahead.
    WBWakeTestFiles::write(root.file("sys/class/rtc/rtc0/emulator"), "1 3600 0 0\n");
    std::mt19937_64 random(kSeed);
    const auto ahead = [&random] {
        return std::int64_t(::time(nullptr)) + 300 + std::int64_t(random() % 20000) -
               kReferenceEpoch;
    };
    // The RTC holds the earliest event of the list, or nothing when the list has none.
    const auto rtcFollowsTheList = [this]() -> testing::AssertionResult {
        const WBWakeEventList events = list();
        const WBRtcEmulator::State state = rtc();
        if (events.events().empty())
            return state.enabled ? testing::AssertionFailure() << "an alarm for no event"
                                 : testing::AssertionSuccess();
        // The RTC's second may have turned between the tool's two readings of the time.
        const std::int64_t expected = events.events().front().time + state.offset;
        if (!state.enabled || state.alarm < expected || state.alarm > expected + 1)
            return testing::AssertionFailure() << "alarm " << state.enabled << ' ' << state.alarm
                                               << ", earliest event at " << expected;
        return testing::AssertionSuccess();
    };

    // How long an undisturbed run takes from its start (the median of a few): the kills fall
    // anywhere in that time.
    std::vector<std::chrono::nanoseconds> spans;
    for (int i = 0; i < 9; ++i) {
        const std::string time = std::to_string(ahead());
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(runAs(kHostile, {"-s" + time}), kWBWakeOK);
        spans.push_back(std::chrono::steady_clock::now() - start);
        ASSERT_EQ(runAs(kHostile, {"-d" + time}), kWBWakeOK);
    }
    std::sort(spans.begin(), spans.end());
    const std::chrono::nanoseconds span = spans[spans.size() / 2];

    std::vector<std::string> hostileTimes;
    int killed = 0;
    int killedWithIntent = 0;
    for (int round = 0; round < kTries; ++round) {
        std::string option;
        switch (random() % 4) {
        case 0:
            option = "-x";
            break;
        case 1:
            if (!hostileTimes.empty()) {
                option = "-d" + hostileTimes[random() % hostileTimes.size()];
                break;
            }
            [[fallthrough]];
        default:
            hostileTimes.push_back(std::to_string(ahead()));
            option = "-s" + hostileTimes.back();
        }
        const auto delay = std::chrono::nanoseconds(
            std::int64_t(random() % std::uint64_t(span.count() * 4 / 5 + 1)));
        const std::string trace = "seed " + std::to_string(kSeed) + " round " +
                                  std::to_string(round) + ": " + option + " killed after " +
                                  std::to_string(delay.count() / 1000) + " us";
        const pid_t pid = startAs(kHostile, {option});
        ASSERT_GT(pid, 0);
        // Killed at a moment picked at random within its run: the span is the test.
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
        if (WBWakeTestProcess::wait(pid) == 128 + SIGKILL) {
            ++killed;
            killedWithIntent += list().intent().has_value();
        }

        const std::string theirs = std::to_string(ahead());
        ASSERT_EQ(runAs(kOther, {"-s" + theirs}), kWBWakeOK) << trace;
        ASSERT_TRUE(rtcFollowsTheList()) << trace;
        ASSERT_EQ(runAs(kOther, {"-d" + theirs}), kWBWakeOK) << trace;
        ASSERT_TRUE(rtcFollowsTheList()) << trace;
    }
    std::cout << killed << " of " << kTries << " runs killed, " << killedWithIntent
              << " of them between recording a change of the RTC and the end of the change\n";
}

// Thirty runs of one user keep the list busy while that user tries to stop whichever holds it:
// another user's run still ends within its wait for the list.
TEST_F(WakeplannerTestHostEmulatedRtcTest, ManyHostileRunsDelayAnotherUsersRunNoLongerThanItsWait)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: a root run of the test build stands for another user's run";
    constexpr uid_t kHostile = 65534;
    constexpr uid_t kOther = 4242;
    // Reachable by the hostile user, whose process reads the lock's inode.
    ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
    // Its lock exists before the attack starts.
    ASSERT_EQ(run({"-x"}), kWBWakeOK);
    const WBWakeLockAttack::Outcome outcome = WBWakeLockAttack::timeRunUnderAttack(
        WB_TEST_WAKEPLANNER_TESTHOST, root.path(), kHostile, kOther, 30,
        std::chrono::milliseconds(WBWakeStateFolder::kLockWaitMs + 10000));
    EXPECT_GE(outcome.stopsTried, 20);
    EXPECT_EQ(outcome.stopsThatReached, 0);
    EXPECT_EQ(outcome.status, kWBWakeOK) << "after " << outcome.took.count() << " ms";
    EXPECT_LT(outcome.took, std::chrono::milliseconds(WBWakeStateFolder::kLockWaitMs + 5000));
    const std::vector<WBWakeEvent> events = list().events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const WBWakeEvent& event) { return event.uid == kOther; }),
              1);
}

// Installs as the authorized root run does: pkexec's root run for the user it names.
TEST_F(WakeplannerTestHostEmulatedRtcTest, InstallsForTheAuthorizingUserAndTheCopyRefusesSetUserId)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: the install gives its file to root";
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "no unprivileged user \"nobody\" on this system";
    const std::string data = root.path() + nobody->pw_dir + "/.local/share";
    WBWakeTestFiles::makeFolders(data + "/Warblet");
    for (const std::string& folder :
         {root.path() + nobody->pw_dir, data + "/..", data, data + "/Warblet"})
        ASSERT_EQ(::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid), 0) << folder;
    ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);

    const std::vector<std::string> pkexec{"PKEXEC_UID=" + std::to_string(nobody->pw_uid)};
    std::vector<std::string> env = environment();
    env.insert(env.end(), pkexec.begin(), pkexec.end());
    EXPECT_EQ(WBWakeTestProcess::run({WB_TEST_WAKEPLANNER_TESTHOST, "-i/elsewhere"}, env),
              kWBWakeBadFolder);
    ASSERT_EQ(WBWakeTestProcess::run({WB_TEST_WAKEPLANNER_TESTHOST, "-i" + data}, env), kWBWakeOK);

    const std::string target = data + "/Warblet/wakeplanner";
    struct stat info;
    ASSERT_EQ(::lstat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_gid, nobody->pw_gid);
    EXPECT_EQ(info.st_mode & 07777, 04710u);
    EXPECT_EQ(WBWakeTestFiles::read(target), WBWakeTestFiles::read(WB_TEST_WAKEPLANNER_TESTHOST));

    // The installed test build is set-user-ID now, and will not run so.
    EXPECT_EQ(WBWakeTestProcess::run({"/usr/sbin/runuser", "-u", "nobody", "--", target, "-x"},
                                     environment()),
              70);
}

// The real program, installed set-user-ID root in a temporary folder, run by "nobody".
class WakeplannerSetUserIdTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root: the program is given to root and made set-user-ID";
        nobody = ::getpwnam("nobody");
        if (!nobody)
            GTEST_SKIP() << "no unprivileged user \"nobody\" on this system";
        if (::access("/usr/sbin/runuser", X_OK) != 0)
            GTEST_SKIP() << "no runuser on this system";
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    }
    std::string installSetUserId(const char* built, const std::string& name)
    {
        return installSetUserId(built, name, nobody->pw_gid);
    }
    std::string installSetUserId(const char* built, const std::string& name, gid_t group)
    {
        const std::string path = folder.file(name);
        std::filesystem::copy_file(built, path);
        EXPECT_EQ(::chown(path.c_str(), 0, group), 0);
        EXPECT_EQ(::chmod(path.c_str(), 04710), 0);
        return path;
    }
    int runAsNobody(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment = {})
    {
        return runAs("nobody", arguments, environment);
    }
    int runAs(const std::string& user, const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment = {})
    {
        std::vector<std::string> all{"/usr/sbin/runuser", "-u", user, "--"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return WBWakeTestProcess::run(all, environment);
    }

    // Reachable by "nobody", who runs the program from it.
    WBWakeTestFolder folder{"/tmp"};
    const passwd* nobody = nullptr;
};

TEST_F(WakeplannerSetUserIdTest, ChecksArgumentsAndItsOwnFile)
{
    // The program's own event list is not reached: a time that is no number fails before it.
    const std::string tool = installSetUserId(WB_TEST_WAKEPLANNER, "wakeplanner");
    EXPECT_EQ(runAsNobody({tool, "-snan"}), kWBWakeScheduleFailed);
    EXPECT_EQ(runAsNobody({tool, "-x", "-x", "-x"}), kWBWakeBadArguments);
    EXPECT_EQ(runAsNobody({tool, std::string(256, 'x')}), kWBWakeBadArguments);
    EXPECT_EQ(runAsNobody({tool, "-z"}), kWBWakeBadArguments);
    EXPECT_EQ(runAsNobody({tool, "-s"}), kWBWakeBadArguments);
    EXPECT_EQ(runAsNobody({tool, "-i"}), kWBWakeBadArguments);

    // Given to nobody, the copy runs as nobody and is not root's.
    ASSERT_EQ(::chown(tool.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chmod(tool.c_str(), 04710), 0);
    EXPECT_EQ(runAsNobody({tool, "-snan"}), kWBWakeNotOwnedByRoot);
}

TEST_F(WakeplannerSetUserIdTest, InstallIsRefusedAndAPlantedLinkIsNotFollowed)
{
    const std::string tool = installSetUserId(WB_TEST_WAKEPLANNER, "wakeplanner");
    // The user's data folder with a link planted where the program would go.
    const std::string data = folder.file("home/.local/share");
    WBWakeTestFiles::makeFolders(data + "/Warblet");
    const std::string victim = folder.file("victim");
    WBWakeTestFiles::write(victim, "root's own file\n");
    ASSERT_EQ(::chmod(victim.c_str(), 0644), 0);
    ASSERT_EQ(::symlink(victim.c_str(), (data + "/Warblet/wakeplanner").c_str()), 0);

    // The authorization's variable is not read in a set-user-ID run: no root rights.
    EXPECT_EQ(runAsNobody({tool, "-i" + data}, {"PKEXEC_UID=" + std::to_string(nobody->pw_uid)}),
              kWBWakeNoRootRights);
    EXPECT_EQ(runAsNobody({tool, "-i" + data}, {"PKEXEC_UID=0"}), kWBWakeNoRootRights);
    EXPECT_EQ(WBWakeTestFiles::read(victim), "root's own file\n");
    struct stat info;
    ASSERT_EQ(::stat(victim.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    ASSERT_EQ(::lstat((data + "/Warblet/wakeplanner").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// The program built with its state folder and RTC in the build tree, so that it may be run.
TEST_F(WakeplannerSetUserIdTest, AnEnvironmentVariableNamingAnotherStateFolderIsIgnored)
{
    const std::string compiled = WB_TEST_SMOKE_ROOT;
    std::filesystem::remove_all(compiled);
    WBWakeTestFiles::makeFolders(compiled + "/rtc");
    const std::int64_t rtcNow = std::int64_t(::time(nullptr)) + 3600;
    WBWakeTestFiles::write(compiled + "/rtc/since_epoch", std::to_string(rtcNow) + "\n");
    WBWakeTestFiles::write(compiled + "/rtc/wakealarm", "");
    const std::string evil = folder.file("evil");
    WBWakeTestFiles::makeFolders(evil + "/var/lib");
    WBWakeTestFiles::makeFolders(evil + "/sys/class/rtc/rtc0");

    const std::string tool = installSetUserId(WB_TEST_WAKEPLANNER_SMOKE, "wakeplanner");
    const std::vector<std::string> environment = {
        "WAKEPLANNER_TEST_ROOT=" + evil, "HOME=" + evil,   "XDG_DATA_HOME=" + evil,
        "XDG_STATE_HOME=" + evil,        "TMPDIR=" + evil, "POSIXLY_CORRECT=1"};
    ASSERT_EQ(runAsNobody({tool, "-s" + seconds(600)}, environment), kWBWakeOK);

    EXPECT_TRUE(std::filesystem::is_empty(evil + "/var/lib"));
    EXPECT_TRUE(std::filesystem::is_empty(evil + "/sys/class/rtc/rtc0"));
    const WBWakeEventList list =
        WBWakeEventList::parse(WBWakeTestFiles::read(compiled + "/state/events"));
    ASSERT_EQ(list.events().size(), 1u);
    EXPECT_EQ(list.events().front().uid, nobody->pw_uid);
    EXPECT_EQ(list.events().front().tag, "org.warblet.Warblet");
    EXPECT_NEAR(std::stod(WBWakeTestFiles::read(compiled + "/rtc/wakealarm")), double(rtcNow + 600),
                2.0);
    struct stat info;
    ASSERT_EQ(::stat((compiled + "/state").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::filesystem::remove_all(compiled);
}

// The signals ignored by the process, from its status in /proc.
std::uint64_t ignoredSignals(pid_t pid)
{
    const std::string status = WBWakeTestFiles::read("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = status.find("SigIgn:");
    return at == std::string::npos ? 0 : std::stoull(status.substr(at + 7), nullptr, 16);
}

// A user's run that holds the event list is out of that user's reach: its signals are refused
// and the terminal's stop signals ignored. Stalled there, another user's run waits until the
// holder's lease ends it, and does not fail.
TEST_F(WakeplannerSetUserIdTest, ARunHoldingTheListIsOutOfItsUsersReachAndAStallFailsNoOtherRun)
{
    const uid_t hostileUid = nobody->pw_uid;
    const gid_t hostileGid = nobody->pw_gid;
    // The passwd entry is overwritten by the next look-up.
    const passwd* daemon = ::getpwnam("daemon");
    if (!daemon)
        GTEST_SKIP() << "no second unprivileged user \"daemon\" on this system";
    const uid_t otherUid = daemon->pw_uid;
    const gid_t otherGid = daemon->pw_gid;
    nobody = nullptr;
    const std::string hostileTool =
        installSetUserId(WB_TEST_WAKEPLANNER_SMOKE, "wakeplanner", hostileGid);
    const std::string otherTool =
        installSetUserId(WB_TEST_WAKEPLANNER_SMOKE, "wakeplanner-daemon", otherGid);
    const std::string compiled = WB_TEST_SMOKE_ROOT;
    std::filesystem::remove_all(compiled);
    WBWakeTestFiles::makeFolders(compiled + "/rtc");
    const std::int64_t rtcNow = std::int64_t(::time(nullptr));
    WBWakeTestFiles::write(compiled + "/rtc/since_epoch", std::to_string(rtcNow) + "\n");
    // The alarm is read from a pipe that the test opens and never writes to: the run stays in
    // the middle of its change, holding the list.
    const std::string alarm = compiled + "/rtc/wakealarm";
    ASSERT_EQ(::mkfifo(alarm.c_str(), 0600), 0);

    // Started as nobody directly, so that the test knows the tool's own process.
    const pid_t holder =
        WBWakeTestProcess::startAs(hostileUid, hostileGid, {hostileTool, "-s" + seconds(600)});
    ASSERT_GT(holder, 0);
    // Opening the pipe without waiting succeeds once the run has it open for reading.
    WBUniqueFd silent;
    ASSERT_TRUE(waitUntil([&] {
        silent.reset(::open(alarm.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        return silent.valid();
    })) << "the run ended with "
        << waitOrKill(holder, std::chrono::seconds(0));
    ASSERT_TRUE(listLocked(compiled + "/state"));

    // Its user tries to stop it, as they could while it was starting.
    const pid_t stopper = ::fork();
    ASSERT_GE(stopper, 0);
    if (stopper == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(hostileGid, hostileGid, hostileGid) != 0 ||
            ::setresuid(hostileUid, hostileUid, hostileUid) != 0)
            ::_exit(3);
        for (const int signal : {SIGSTOP, SIGTSTP, SIGKILL})
            if (::kill(holder, signal) == 0 || errno != EPERM)
                ::_exit(1);
        ::_exit(0);
    }
    EXPECT_EQ(WBWakeTestProcess::wait(stopper), 0) << "the user's signal reached the run";
    const std::uint64_t stops =
        (1ull << (SIGTSTP - 1)) | (1ull << (SIGTTIN - 1)) | (1ull << (SIGTTOU - 1));
    EXPECT_EQ(ignoredSignals(holder) & stops, stops);

    // The RTC answers again, for the other user's run.
    WBWakeTestFiles::write(alarm + ".new", "");
    ASSERT_EQ(::rename((alarm + ".new").c_str(), alarm.c_str()), 0);

    EXPECT_EQ(runAs("daemon", {otherTool, "-s" + seconds(900)}), kWBWakeOK);
    // The holder was ended by its lease, not by the test.
    EXPECT_EQ(waitOrKill(holder, std::chrono::seconds(30)), 128 + SIGKILL);
    silent.reset();

    const WBWakeEventList list =
        WBWakeEventList::parse(WBWakeTestFiles::read(compiled + "/state/events"));
    ASSERT_EQ(list.events().size(), 1u);
    EXPECT_EQ(list.events().front().uid, otherUid);
    ASSERT_TRUE(list.programmed());
    EXPECT_EQ(list.programmed()->eventTime, list.events().front().time);
    EXPECT_EQ(WBWakeTestFiles::read(alarm), std::to_string(list.programmed()->rtcValue));
    std::filesystem::remove_all(compiled);
}

} // namespace
