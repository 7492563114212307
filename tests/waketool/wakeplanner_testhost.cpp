// wakeplanner-testhost: the tool as its program runs it, on a fake root folder named by
// WAKEPLANNER_TEST_ROOT, with an emulated RTC whose state is a file under that root. For tests
// only: it is never installed, and it refuses to run set-user-ID or set-group-ID.

#include "WBRtcEmulator.h"
#include "WBWakeConfig.h"
#include "WBWakeProcessSystem.h"
#include "WBWakeTestFolder.h"
#include "WBWakeplanner.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

namespace {

constexpr int kRefused = 70;

// The emulated RTC, read from and written back to its file around every step; the tool holds
// its state folder's lock meanwhile, so one run at a time uses it.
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
        WBWakeTestFiles::write(mPath, rtc.saveState());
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
    TestHostSystem system(root);
    return WBWakeplanner::run(argc, argv, system, WB_WAKE_IDENTITY_TAG);
}
