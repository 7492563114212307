#include "WBWakeProcessSystem.h"

#include <cerrno>
#include <charconv>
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

uid_t WBWakeProcessSystem::realUid() const
{
    return ::getuid();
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
