#pragma once

#include "WBUniqueFd.h"
#include "WBWakeEventList.h"

#include <string>

// The folder that keeps the event list: owned by this process's user and closed to everyone
// else. While open it holds the folder's lock, so one run at a time reads and changes the list;
// the list is replaced whole, so a crash leaves the old list or the new one.
class WBWakeStateFolder
{
public:
    // How long a run waits for another run to let go of the lock.
    static constexpr int kLockWaitMs = 10000;

    // Opens the folder at the absolute path, making it when missing, and takes its lock.
    // False when the folder is not this user's alone, cannot be made or stays locked.
    bool open(const std::string& path);

    // The list; empty when there is none yet or it cannot be read. Its text as read goes to
    // text when given.
    WBWakeEventList read(std::string* text = nullptr) const;
    // Replaces the list; false when that failed (the old list stays).
    bool write(const WBWakeEventList& list) const;

    static constexpr const char* kListName = "events";

private:
    WBUniqueFd mFolder;
    WBUniqueFd mLock;
};
