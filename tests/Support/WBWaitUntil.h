#pragma once

#include <chrono>
#include <thread>

// Polls the condition until it holds or the milliseconds have passed, without an event loop:
// for tests whose condition is set by another thread. Whether it holds at the end.
template <typename Condition> bool WBWaitUntil(Condition condition, int milliseconds = 10000)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
