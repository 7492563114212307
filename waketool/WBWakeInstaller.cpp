#include "WBWakeInstaller.h"

#include "WBUniqueFd.h"
#include "WBWakeStatus.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr const char* kTargetName = "wakeplanner";
constexpr const char* kTemporaryName = ".wakeplanner.new";
constexpr std::size_t kCopyBlock = 1024;

// The components of an absolute path, with "." and empty ones left out; none when the path is
// not absolute or goes up with "..".
std::optional<std::vector<std::string>> components(const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

// Opens the folder one component at a time from the root, following no symbolic link.
WBUniqueFd openFolderNoFollow(const std::vector<std::string>& parts)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    WBUniqueFd folder(::open("/", flags));
    for (const std::string& part : parts) {
        if (!folder.valid())
            break;
        folder.reset(::openat(folder.get(), part.c_str(), flags));
    }
    return folder;
}

int copyAll(int from, int to)
{
    char buffer[kCopyBlock];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return kWBWakeCannotReadSelf;
        if (got == 0)
            return kWBWakeOK;
        for (ssize_t done = 0; done < got;) {
            const ssize_t written = ::write(to, buffer + done, size_t(got - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return kWBWakeCannotWriteTarget;
            done += written;
        }
    }
}

// Owner and group first: a change of owner clears the set-user-ID bit.
int setOwnerThenMode(int fd, const WBWakeAccount& user)
{
    if (::fchown(fd, 0, user.gid) != 0)
        return kWBWakeNoRootRights;
    if (::fchmod(fd, WBWakeInstaller::kInstalledMode) != 0)
        return kWBWakeCannotSetMode;
    return kWBWakeOK;
}

} // namespace

namespace WBWakeInstaller {

int install(const char* dataFolder, WBWakeSystem& system)
{
    // Only a run started as root through the authorization; a set-user-ID copy run by a user
    // has root as its effective user only.
    if (system.realUid() != 0 || system.effectiveUid() != 0)
        return kWBWakeNoRootRights;
    const std::optional<uid_t> uid = system.authorizingUser();
    if (!uid)
        return kWBWakeNoRootRights;
    const std::optional<WBWakeAccount> user = system.account(*uid);
    if (!user)
        return kWBWakeBadFolder;

    const auto given = components(dataFolder);
    const auto expected = components(user->home + '/' + kDataFolder);
    if (!given || !expected || *given != *expected)
        return kWBWakeBadFolder;
    std::vector<std::string> folderParts = *expected;
    folderParts.push_back("Warblet");
    const WBUniqueFd folder = openFolderNoFollow(folderParts);
    struct stat folderInfo;
    if (!folder.valid() || ::fstat(folder.get(), &folderInfo) != 0 ||
        !S_ISDIR(folderInfo.st_mode) || folderInfo.st_uid != user->uid)
        return kWBWakeBadFolder;

    const WBUniqueFd image(system.openOwnImage());
    struct stat imageInfo;
    if (!image.valid() || ::fstat(image.get(), &imageInfo) != 0 || !S_ISREG(imageInfo.st_mode))
        return kWBWakeCannotReadSelf;

    // Run from the installed file itself: that file is left as it is, only its owner and mode
    // are set again.
    struct stat targetInfo;
    if (::fstatat(folder.get(), kTargetName, &targetInfo, AT_SYMLINK_NOFOLLOW) == 0 &&
        targetInfo.st_dev == imageInfo.st_dev && targetInfo.st_ino == imageInfo.st_ino)
        return setOwnerThenMode(image.get(), *user);

    // A new file beside the target, renamed over it once complete: the target's name may be
    // anything the user put there, and is never opened.
    if (::unlinkat(folder.get(), kTemporaryName, 0) != 0 && errno != ENOENT)
        return kWBWakeCannotWriteTarget;
    WBUniqueFd copy(::openat(folder.get(), kTemporaryName,
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700));
    if (!copy.valid())
        return kWBWakeCannotWriteTarget;
    int status = copyAll(image.get(), copy.get());
    if (status == kWBWakeOK && ::fsync(copy.get()) != 0)
        status = kWBWakeCannotWriteTarget;
    if (status == kWBWakeOK)
        status = setOwnerThenMode(copy.get(), *user);
    if (status == kWBWakeOK &&
        ::renameat(folder.get(), kTemporaryName, folder.get(), kTargetName) != 0)
        status = kWBWakeCannotWriteTarget;
    if (status != kWBWakeOK) {
        ::unlinkat(folder.get(), kTemporaryName, 0);
        return status;
    }
    // The folder is the user's, who may have put another file in the new one's place before
    // it was renamed: the target must be the file written here.
    struct stat copyInfo;
    if (::fstat(copy.get(), &copyInfo) != 0 ||
        ::fstatat(folder.get(), kTargetName, &targetInfo, AT_SYMLINK_NOFOLLOW) != 0 ||
        targetInfo.st_dev != copyInfo.st_dev || targetInfo.st_ino != copyInfo.st_ino)
        return kWBWakeCannotWriteTarget;
    ::fsync(folder.get());
    return kWBWakeOK;
}

} // namespace WBWakeInstaller
