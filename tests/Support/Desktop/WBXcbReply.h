#pragma once

#include <cstdlib>
#include <memory>

// An xcb reply (or error) that is freed when it goes, as xcb asks of whoever received it.
template <typename T> struct WBXcbFree
{
    void operator()(T* reply) const { std::free(reply); }
};
template <typename T> using WBXcbReply = std::unique_ptr<T, WBXcbFree<T>>;
