#include "WBFontConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <future>

namespace {

// Joined when the program ends, so the thread never outlives the library's data.
std::future<void>& ahead()
{
    static std::future<void> future;
    return future;
}

} // namespace

void WBFontConfiguration::loadAhead()
{
    // Fontconfig makes its current configuration atomically, so a caller on the main thread
    // either finds this one or makes its own.
    if (!ahead().valid())
        ahead() = std::async(std::launch::async, [] { FcInit(); });
}
