#pragma once

#include "WBUniqueFd.h"
#include "WBWakeEventList.h"
#include "WBWakeLease.h"

#include <string>

// The folder that keeps the event list: owned by this process's user and closed to everyone
// else. While open it holds the folder's lock, so one run at a time reads and changes the list,
// and a lease that ends a holder which keeps it too long; the list is replaced whole, so a
// crash leaves the old list or the new one.
class WBWakeStateFolder
{
public:
    // How long a run may hold the lock, and again after each disk sync it makes; a run that is
    // stopped or stalls meanwhile is ended.
    static constexpr int kLockLeaseMs = 3000;
    // How long a run waits for the lock in all, however often it changes hands meanwhile:
    // longer than the lease and its renewals at the four syncs of a change, so that a holder
    // which is ended makes no other run fail.
    static constexpr int kLockWaitMs = 20000;

    WBWakeStateFolder() = default;
    // Lets go of the lock, then ends the lease.
    ~WBWakeStateFolder();
    WBWakeStateFolder(const WBWakeStateFolder&) = delete;
    WBWakeStateFolder& operator=(const WBWakeStateFolder&) = delete;

    // Opens the folder at the absolute path, making it when missing, and takes its lock under
    // the lease. False when the folder is not this user's alone, cannot be made, no lease can
    // be had or the lock is not had within the wait given.
    bool open(const std::string& path, WBWakeLease& lease, int waitMs = kLockWaitMs);

    // The list; empty when there is none yet or it cannot be read. Its text as read goes to
    // text when given.
    WBWakeEventList read(std::string* text = nullptr) const;
    // Replaces the list; false when that failed (the old list stays).
    bool write(const WBWakeEventList& list) const;

    static constexpr const char* kListName = "events";

private:
    // Syncs the file to disk and renews the lease; false when the sync failed.
    bool synced(int fd) const;

    WBUniqueFd mFolder;
    WBUniqueFd mLock;
    WBWakeLease* mLease = nullptr;
};
