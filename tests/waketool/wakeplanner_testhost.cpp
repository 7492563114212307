// wakeplanner-testhost: the tool as its program runs it, on a fake root folder named by
// WAKEPLANNER_TEST_ROOT, with an emulated RTC whose state is a file under that root. When
// WAKEPLANNER_TEST_CALLER names a user id, a root run takes that user as its real one, as the
// set-user-ID program started by that user has it. For tests only: it is never installed, it
// refuses to run set-user-ID or set-group-ID, and it makes no disk syncs.

#include "WBRtcEmulator.h"
#include "WBWakeConfig.h"
#include "WBWakeProcessSystem.h"
#include "WBWakeTestFolder.h"
#include "WBWakeplanner.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kRefused = 70;

// The emulated RTC, read from and written back to its file around every step; the tool holds
// its state folder's lock meanwhile, so one run at a time uses it. The file is replaced whole,
// as the real RTC takes a write whole, also from a run that is killed.
class FileRtc : public WBRtcAlarm
{
public:
    explicit FileRtc(std::string path) : mPath(std::move(path)) {}

    bool readAlarm(std::optional<std::int64_t>& alarm) override
    {
        return step([&](WBRtcEmulator& rtc) { return rtc.readAlarm(alarm) ? 0 : 1; }) == 0;
    }
    bool readTime(std::int64_t& seconds) override
    {
        return step([&](WBRtcEmulator& rtc) { return rtc.readTime(seconds) ? 0 : 1; }) == 0;
    }
    int writeAlarm(const std::string& text) override
    {
        return step([&](WBRtcEmulator& rtc) { return rtc.writeAlarm(text); });
    }

private:
    template <typename Step> int step(Step work)
    {
        WBRtcEmulator rtc([] { return std::int64_t(::time(nullptr)); });
        rtc.state() = WBRtcEmulator::parseState(WBWakeTestFiles::read(mPath));
        const int result = work(rtc);
        const std::string written = mPath + ".new";
        WBWakeTestFiles::write(written, rtc.saveState());
        if (::rename(written.c_str(), mPath.c_str()) != 0)
            return EIO;
        return result;
    }

    std::string mPath;
};

class TestHostSystem : public WBWakeProcessSystem
{
public:
    explicit TestHostSystem(const std::string& root)
        : WBWakeProcessSystem(root + WB_WAKE_STATE_FOLDER, root + WB_WAKE_RTC_FOLDER), mRoot(root),
          mRtc(root + WB_WAKE_RTC_FOLDER + "/emulator")
    {
    }

    std::optional<WBWakeAccount> account(uid_t uid) const override
    {
        std::optional<WBWakeAccount> account = WBWakeProcessSystem::account(uid);
        if (account)
            account->home = mRoot + account->home;
        return account;
    }
    WBRtcAlarm& rtc() override { return mRtc; }

private:
    std::string mRoot;
    FileRtc mRtc;
};

} // namespace

// The tool's disk syncs come here, and are not made: what a sync makes durable shows only
// after a power loss, and the disk's load would set the tests' pace.
extern "C" int fsync(int fd)
{
    return ::fcntl(fd, F_GETFD) < 0 ? -1 : 0;
}

namespace {

std::optional<uid_t> callerFromEnvironment()
{
    const char* text = std::getenv("WAKEPLANNER_TEST_CALLER");
    if (!text || !*text)
        return std::nullopt;
    char* end = nullptr;
    const unsigned long uid = std::strtoul(text, &end, 10);
    if (*end || uid >= uid_t(-1))
        return std::nullopt;
    return uid_t(uid);
}

bool ownFileIsSetId()
{
    struct stat info;
    return ::stat("/proc/self/exe", &info) != 0 || (info.st_mode & (S_ISUID | S_ISGID)) != 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (WBWakeProcessSystem::isSetUserIdRun() || ownFileIsSetId()) {
        std::fputs("wakeplanner-testhost: refusing a set-user-ID run\n", stderr);
        return kRefused;
    }
    const char* root = std::getenv("WAKEPLANNER_TEST_ROOT");
    if (!root || root[0] != '/') {
        std::fputs("wakeplanner-testhost: WAKEPLANNER_TEST_ROOT must name a folder\n", stderr);
        return kRefused;
    }
    const std::optional<uid_t> caller = callerFromEnvironment();
    if (caller && ::getuid() != 0) {
        std::fputs("wakeplanner-testhost: only a root run stands for another user\n", stderr);
        return kRefused;
    }
    // Real user the caller, effective and saved user root.
    if (caller && ::setresuid(*caller, 0, 0) != 0) {
        std::perror("wakeplanner-testhost: setresuid");
        return kRefused;
    }
    TestHostSystem system(root);
    return WBWakeplanner::run(argc, argv, system, WB_WAKE_IDENTITY_TAG);
}
