// Libraries loaded on first use: what a missing library or function gives, and one load for
// many callers.

#include "WBLoadedLibraries.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// zlib stands in for the program's libraries: every Qt program has it.
struct Zlib
{
    const char* (*zlibVersion)() = nullptr;
};

} // namespace

TEST(WBLoadedLibraries, AMissingLibraryIsNamedAndNothingIsResolved)
{
    int fills = 0;
    WBLoadedLibraries libraries({"libz.so.1", "libwarblet-absent.so.0"}, [&](QString*) {
        ++fills;
        return true;
    });
    QString error;
    EXPECT_FALSE(libraries.load(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("libwarblet-absent.so.0"))) << error.toStdString();
    EXPECT_EQ(fills, 0);
}

TEST(WBLoadedLibraries, AMissingFunctionFailsEveryLoadWithItsReason)
{
    int fills = 0;
    WBLoadedLibraries libraries({"libz.so.1"}, [&](QString* error) {
        ++fills;
        struct
        {
            void (*warbletAbsentFunction)() = nullptr;
        } table;
        const char* missing = nullptr;
        WB_LOADED_FUNCTION(warbletAbsentFunction)
        *error = QString::fromLatin1(missing);
        return !missing;
    });
    for (int attempt = 0; attempt < 2; ++attempt) {
        QString error;
        EXPECT_FALSE(libraries.load(&error));
        EXPECT_EQ(error, QStringLiteral("warbletAbsentFunction"));
    }
    EXPECT_EQ(fills, 1);
}

TEST(WBLoadedLibraries, ManyCallersAtOnceLoadOnceAndAllFindTheTable)
{
    Zlib table;
    std::atomic<int> fills{0};
    WBLoadedLibraries libraries({"libz.so.1"}, [&](QString*) {
        ++fills;
        const char* missing = nullptr;
        WB_LOADED_FUNCTION(zlibVersion)
        return !missing;
    });
    std::atomic<int> loaded{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 8; ++i)
        callers.emplace_back([&] {
            if (libraries.load() && table.zlibVersion && table.zlibVersion()[0] == '1')
                ++loaded;
        });
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(loaded.load(), 8);
    EXPECT_EQ(fills.load(), 1);
}
