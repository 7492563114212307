#include "WBWakeLockAttack.h"

#include "WBWakeTestProcess.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::int64_t kReferenceEpoch = 978307200;
// How often the attacker goes for a holder before the timed run starts.
constexpr int kWarmUpTries = 20;

std::string secondsAhead(std::int64_t ahead)
{
    return std::to_string(std::int64_t(::time(nullptr)) + ahead - kReferenceEpoch);
}

// The process holding the flock of the file, as /proc/locks names it; 0 when none does.
pid_t lockHolder(ino_t file)
{
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; waiters' lines have "->".
        std::istringstream fields(line);
        std::string number, kind, mode, access, device;
        long pid = 0;
        fields >> number >> kind >> mode >> access >> pid >> device;
        const std::size_t colon = device.rfind(':');
        if (kind == "FLOCK" && colon != std::string::npos &&
            device.substr(colon + 1) == std::to_string(file))
            return pid_t(pid);
    }
    return 0;
}

// A process of the hostile user that sends SIGSTOP to each holder of the lock until the pipe it
// is told of closes, and writes a byte on the other pipe for each try; its exit status is the
// number of stops that went through (at most 100). The lock's folder is closed to that user:
// the file is named by its inode.
struct Stopper
{
    pid_t pid = -1;
    // Closed to end it.
    int end = -1;
    // A byte for each try.
    int tries = -1;
};

Stopper startStopper(uid_t hostile, ino_t lock)
{
    int ending[2];
    int trying[2];
    if (::pipe2(ending, O_CLOEXEC) != 0)
        return {};
    if (::pipe2(trying, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(ending[0]);
        ::close(ending[1]);
        return {};
    }
    const pid_t pid = ::fork();
    if (pid != 0) {
        ::close(ending[0]);
        ::close(trying[1]);
        return {pid, ending[1], trying[0]};
    }
    ::close(ending[1]);
    ::close(trying[0]);
    if (::setgroups(0, nullptr) != 0 || ::setresgid(hostile, hostile, hostile) != 0 ||
        ::setresuid(hostile, hostile, hostile) != 0)
        ::_exit(127);
    ::fcntl(ending[0], F_SETFL, O_NONBLOCK);
    int reached = 0;
    pid_t last = 0;
    char byte = 0;
    while (::read(ending[0], &byte, 1) < 0 && errno == EAGAIN) {
        const pid_t holder = lockHolder(lock);
        if (holder > 0 && holder != last) {
            last = holder;
            reached += ::kill(holder, SIGSTOP) == 0;
            (void)!::write(trying[1], &byte, 1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::_exit(reached > 100 ? 100 : reached);
}

// The bytes waiting in the pipe, read.
int drained(int fd)
{
    int count = 0;
    char buffer[256];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        count += int(got);
    return count;
}

int exitStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

} // namespace

namespace WBWakeLockAttack {

Outcome timeRunUnderAttack(const std::string& testHost, const std::string& root, uid_t hostile,
                           uid_t victim, int copies, std::chrono::milliseconds limit)
{
    const auto environment = [&](uid_t caller) {
        return std::vector<std::string>{"WAKEPLANNER_TEST_ROOT=" + root,
                                        "WAKEPLANNER_TEST_CALLER=" + std::to_string(caller)};
    };
    struct Copy
    {
        pid_t pid = -1;
        std::string time;
        bool scheduling = true;
    };
    std::vector<Copy> attack(static_cast<std::size_t>(copies));
    for (std::size_t i = 0; i < attack.size(); ++i)
        attack[i].time = secondsAhead(3600 + std::int64_t(i));
    const auto restart = [&](Copy& copy) {
        const std::string option = (copy.scheduling ? "-s" : "-d") + copy.time;
        copy.scheduling = !copy.scheduling;
        copy.pid = WBWakeTestProcess::start({testHost, option}, environment(hostile));
    };
    for (Copy& copy : attack)
        restart(copy);
    struct stat lock;
    const Stopper stopper = ::stat((root + "/var/lib/warblet-wakeplanner/lock").c_str(), &lock) == 0
                                ? startStopper(hostile, lock.st_ino)
                                : Stopper{};
    const auto keepAttacking = [&] {
        int status = 0;
        for (Copy& copy : attack)
            if (copy.pid <= 0 || ::waitpid(copy.pid, &status, WNOHANG) == copy.pid)
                restart(copy);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };

    Outcome outcome;
    // The timed run starts once the attacker has gone for the lock's holders a few times.
    const auto warming = std::chrono::steady_clock::now();
    while (copies > 0 && stopper.tries >= 0 && outcome.stopsTried < kWarmUpTries &&
           std::chrono::steady_clock::now() - warming < limit) {
        keepAttacking();
        outcome.stopsTried += drained(stopper.tries);
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t timed =
        WBWakeTestProcess::start({testHost, "-s" + secondsAhead(600)}, environment(victim));
    for (;;) {
        int status = 0;
        if (timed > 0 && ::waitpid(timed, &status, WNOHANG) == timed) {
            outcome.status = exitStatus(status);
            break;
        }
        if (timed <= 0 || std::chrono::steady_clock::now() - start > limit) {
            if (timed > 0) {
                ::kill(timed, SIGKILL);
                ::waitpid(timed, &status, 0);
            }
            break;
        }
        keepAttacking();
    }
    outcome.took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);

    if (stopper.pid > 0) {
        ::close(stopper.end);
        outcome.stopsThatReached = WBWakeTestProcess::wait(stopper.pid);
        outcome.stopsTried += drained(stopper.tries);
        ::close(stopper.tries);
    } else {
        outcome.stopsThatReached = -1;
    }
    for (Copy& copy : attack)
        if (copy.pid > 0) {
            ::kill(copy.pid, SIGKILL);
            WBWakeTestProcess::wait(copy.pid);
        }
    return outcome;
}

} // namespace WBWakeLockAttack
