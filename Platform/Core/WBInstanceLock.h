#pragma once

#include <QString>

// A lock on a file that one process of the user holds while it runs (flock), so that a second
// one finds it taken even where no session bus tells them apart. Released when the holder ends.
class WBInstanceLock
{
public:
    // Takes the lock on the file, made with its folders when missing; isHeld() says whether
    // it was taken.
    explicit WBInstanceLock(const QString& path);
    ~WBInstanceLock();
    WBInstanceLock(const WBInstanceLock&) = delete;
    WBInstanceLock& operator=(const WBInstanceLock&) = delete;

    bool isHeld() const { return mHeld; }

private:
    int mFd = -1;
    bool mHeld = false;
};
