// Wake helper tool under a local user's attack: how long another user's "-s" takes while 30
// runs of the attacker, alternating "-s" and "-d", keep the event list's lock busy and the
// attacker sends SIGSTOP to whichever run holds it (target: no longer than the tool's wait for
// the lock, 20 s; undisturbed it takes milliseconds). The test build of the tool, on a fake
// root folder with an emulated RTC. Needs root, which stands for both users.

#include "WBWakeLockAttack.h"
#include "WBWakeStateFolder.h"
#include "WBWakeTestFolder.h"
#include "WBWakeTestProcess.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

int main()
{
    if (::geteuid() != 0) {
        std::puts("skipped: needs root, which stands for both users");
        return 0;
    }
    constexpr uid_t kAttacker = 65534;
    constexpr uid_t kVictim = 4242;
    const auto limit = std::chrono::milliseconds(WBWakeStateFolder::kLockWaitMs * 6);
    for (const int copies : {0, 30}) {
        // Reachable by the attacker, whose process reads the lock's inode.
        WBWakeTestFolder root("/tmp");
        ::chmod(root.path().c_str(), 0755);
        WBWakeTestFiles::makeFolders(root.file("var/lib"));
        WBWakeTestFiles::makeFolders(root.file("sys/class/rtc/rtc0"));
        WBWakeTestFiles::write(root.file("sys/class/rtc/rtc0/emulator"), "1 0 0 0\n");
        if (WBWakeTestProcess::run({WB_BENCH_WAKEPLANNER_TESTHOST, "-x"},
                                   {"WAKEPLANNER_TEST_ROOT=" + root.path()}) != 0) {
            std::fputs("WakeLockAttackBenchmark: the test build does not run\n", stderr);
            return 1;
        }
        const WBWakeLockAttack::Outcome outcome = WBWakeLockAttack::timeRunUnderAttack(
            WB_BENCH_WAKEPLANNER_TESTHOST, root.path(), kAttacker, kVictim, copies, limit);
        std::printf("%2d attacking runs: the other user's -s took %lld ms, status %d; %d of the "
                    "attacker's %d stops reached a run holding the lock\n",
                    copies, static_cast<long long>(outcome.took.count()), outcome.status,
                    outcome.stopsThatReached, outcome.stopsTried);
    }
    return 0;
}
