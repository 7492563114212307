#include "WBWakeProcessSystem.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <getopt.h>
#include <pwd.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

namespace {

std::optional<uid_t> parseUid(const char* text)
{
    if (!text)
        return std::nullopt;
    const std::string_view digits(text);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || digits.front() < '0' || digits.front() > '9' || error != std::errc() ||
        end != digits.data() + digits.size() || value == uid_t(-1))
        return std::nullopt;
    return uid_t(value);
}

} // namespace

WBWakeProcessSystem::WBWakeProcessSystem(std::string stateFolder, std::string rtcFolder)
    : mStateFolder(std::move(stateFolder)), mRtc(std::move(rtcFolder))
{
}

bool WBWakeProcessSystem::isSetUserIdRun()
{
    return ::getauxval(AT_SECURE) != 0 || ::getuid() != ::geteuid() || ::getgid() != ::getegid();
}

void WBWakeProcessSystem::beginRun()
{
    // A descriptor 0, 1 or 2 left closed would be taken by the next file opened, and the
    // option parser's messages would go into it.
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF && ::open("/dev/null", O_RDWR) != fd)
            opterr = 0;
    ::umask(077);
    if (::getuid() == 0 && !isSetUserIdRun())
        mAuthorizingUser = parseUid(std::getenv("PKEXEC_UID"));
    // The option parser reads the environment too.
    ::clearenv();
}

bool WBWakeProcessSystem::leaveCaller()
{
    if (mCaller)
        return true;
    for (const int stop : {SIGTSTP, SIGTTIN, SIGTTOU})
        ::signal(stop, SIG_IGN);
    const uid_t caller = ::getuid();
    // kill(2) goes through only from a sender whose real or effective user is the target's
    // real or saved one: root's alone now.
    if (::geteuid() == 0 && caller != 0 && ::setresuid(0, 0, 0) != 0)
        return false;
    mCaller = caller;
    return true;
}

uid_t WBWakeProcessSystem::realUid() const
{
    return mCaller.value_or(::getuid());
}

uid_t WBWakeProcessSystem::effectiveUid() const
{
    return ::geteuid();
}

std::optional<WBWakeAccount> WBWakeProcessSystem::account(uid_t uid) const
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry;
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return std::nullopt;
    return WBWakeAccount{found->pw_uid, found->pw_gid, found->pw_dir};
}

std::int64_t WBWakeProcessSystem::now() const
{
    return std::int64_t(::time(nullptr));
}

int WBWakeProcessSystem::openOwnImage() const
{
    return ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
}
