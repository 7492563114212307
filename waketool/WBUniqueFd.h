/*
 * Ties a file descriptor to one owner at a time: moving hands it over through release, and -1
 * marks an owner with nothing to close.
 */
#pragma once

#include <unistd.h>

// Owns one open file descriptor and closes it when it goes.
class WBUniqueFd
{
public:
    WBUniqueFd() = default;
    explicit WBUniqueFd(int fd) : mFd(fd) {}
    WBUniqueFd(WBUniqueFd&& other) noexcept : mFd(other.release()) {}
    WBUniqueFd& operator=(WBUniqueFd&& other) noexcept
    {
        // release runs first, so a move onto itself finds -1 in reset and gets its descriptor back
        // unclosed.
        reset(other.release());
        return *this;
    }
    WBUniqueFd(const WBUniqueFd&) = delete;
    WBUniqueFd& operator=(const WBUniqueFd&) = delete;
    ~WBUniqueFd() { reset(); }

    int get() const { return mFd; }
    bool valid() const { return mFd >= 0; }
    int release()
    {
        const int fd = mFd;
        mFd = -1;
        return fd;
    }
    void reset(int fd = -1)
    {
        if (mFd >= 0)
            ::close(mFd);
        mFd = fd;
    }

private:
    int mFd = -1;
};
