/*
 * Makes a uniquely named folder for a test and deletes the whole tree in the destructor, next to
 * helpers that read, write and probe files by path. Failing to make a folder or to write a file
 * throws, so the test stops there; failing to read or to delete does not.
 */
#include "WBWakeTestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string defaultParent()
{
    struct stat info;
    if (::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

} // namespace

WBWakeTestFolder::WBWakeTestFolder(const std::string& parent)
{
    const std::string folder = parent.empty() ? defaultParent() : parent;
    // mkdtemp replaces the six X in place, so the pattern must be a writable string, and it holds
    // the real name afterwards.
    std::string pattern = folder + "/wakeplanner-test-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    mPath = pattern;
}

WBWakeTestFolder::~WBWakeTestFolder()
{
    std::error_code ignored;
    // The error_code overload reports a failed removal instead of throwing, which would end the
    // program from a destructor.
    std::filesystem::remove_all(mPath, ignored);
}

namespace WBWakeTestFiles {

std::string read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

bool exists(const std::string& path)
{
    struct stat info;
    // lstat does not follow a link, so a link whose target is gone still exists here.
    return ::lstat(path.c_str(), &info) == 0;
}

void write(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void makeFolders(const std::string& path)
{
    std::filesystem::create_directories(path);
}

} // namespace WBWakeTestFiles
