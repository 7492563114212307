#pragma once

#include <string>

// A fresh temporary folder for one test, removed with everything in it when it goes.
class WBWakeTestFolder
{
public:
    // In the parent given, else in memory (/dev/shm) where the system has it, so that the
    // disk's load does not set the tests' pace, else in the environment's temporary folder;
    // "/tmp" for a folder another user must reach (the others may be closed to them).
    explicit WBWakeTestFolder(const std::string& parent = {});
    ~WBWakeTestFolder();
    WBWakeTestFolder(const WBWakeTestFolder&) = delete;
    WBWakeTestFolder& operator=(const WBWakeTestFolder&) = delete;

    const std::string& path() const { return mPath; }
    std::string file(const std::string& relative) const { return mPath + '/' + relative; }

private:
    std::string mPath;
};

// Small file helpers for the tests.
namespace WBWakeTestFiles {
// The file's bytes; empty when it cannot be read.
std::string read(const std::string& path);
bool exists(const std::string& path);
void write(const std::string& path, const std::string& contents);
// Makes the folder and its parents (mode 0755).
void makeFolders(const std::string& path);
} // namespace WBWakeTestFiles
