#include "WBWakeStateFolder.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kLockName = "lock";
constexpr const char* kNewListName = "events.new";
// A list longer than this is damaged; what fits is read.
constexpr std::size_t kMaxListBytes = 1 << 20;

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += std::size_t(written);
    }
    return true;
}

// The lease is renewed before each try, so it bounds the time the lock is held, not waited for.
bool lockWithin(int fd, int milliseconds, WBWakeLease& lease)
{
    const timespec pause{0, 5 * 1000 * 1000};
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (!lease.renew(WBWakeStateFolder::kLockLeaseMs))
            return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= end)
            return false;
        ::nanosleep(&pause, nullptr);
    }
}

} // namespace

WBWakeStateFolder::~WBWakeStateFolder()
{
    // In this order: a run stopped in between must not hold the lock without its lease.
    mLock.reset();
    if (mLease)
        mLease->end();
}

bool WBWakeStateFolder::open(const std::string& path, WBWakeLease& lease, int waitMs)
{
    if (path.empty() || path.front() != '/')
        return false;
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    WBUniqueFd folder(::open(path.c_str(), flags));
    // Another run may make it at the same time.
    if (!folder.valid() && errno == ENOENT && (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST))
        folder.reset(::open(path.c_str(), flags));
    if (!folder.valid())
        return false;
    struct stat info;
    if (::fstat(folder.get(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0)
        return false;

    WBUniqueFd lock(
        ::openat(folder.get(), kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock.valid())
        return false;
    if (!lockWithin(lock.get(), waitMs, lease)) {
        lease.end();
        return false;
    }
    mFolder = std::move(folder);
    mLock = std::move(lock);
    mLease = &lease;
    return true;
}

WBWakeEventList WBWakeStateFolder::read(std::string* textRead) const
{
    std::string text;
    if (textRead)
        textRead->clear();
    WBUniqueFd fd(::openat(mFolder.get(), kListName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info;
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return WBWakeEventList();
    char buffer[4096];
    while (text.size() < kMaxListBytes) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, std::size_t(got));
    }
    if (text.size() > kMaxListBytes)
        text.resize(kMaxListBytes);
    if (textRead)
        *textRead = text;
    return WBWakeEventList::parse(text);
}

bool WBWakeStateFolder::write(const WBWakeEventList& list) const
{
    WBUniqueFd fd(::openat(mFolder.get(), kNewListName,
                           O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid())
        return false;
    if (!writeAll(fd.get(), list.format()) || !synced(fd.get())) {
        ::unlinkat(mFolder.get(), kNewListName, 0);
        return false;
    }
    fd.reset();
    if (::renameat(mFolder.get(), kNewListName, mFolder.get(), kListName) != 0) {
        ::unlinkat(mFolder.get(), kNewListName, 0);
        return false;
    }
    synced(mFolder.get());
    return true;
}

bool WBWakeStateFolder::synced(int fd) const
{
    const bool done = ::fsync(fd) == 0;
    // A sync on a busy disk can take seconds: the lease starts again after each one, so it
    // bounds the steps in between. A change makes at most four, so the hold stays bounded.
    // When it cannot be renewed, the bound set before still runs.
    if (mLease)
        mLease->renew(kLockLeaseMs);
    return done;
}
