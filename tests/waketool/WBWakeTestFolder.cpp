#include "WBWakeTestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

WBWakeTestFolder::WBWakeTestFolder(const std::string& parent)
{
    const std::string folder =
        parent.empty() ? std::string(std::filesystem::temp_directory_path()) : parent;
    std::string pattern = folder + "/wakeplanner-test-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    mPath = pattern;
}

WBWakeTestFolder::~WBWakeTestFolder()
{
    std::error_code ignored;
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
