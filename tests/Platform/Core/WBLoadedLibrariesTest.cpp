// Libraries loaded on first use: by name or as a module by its path, opened globally or
// locally; what a missing library or function gives, and one load for many callers.

#include "WBLoadedLibraries.h"
#include "WBLoadedTestModule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>
#include <thread>
#include <vector>

namespace {

// zlib stands in for the program's libraries: every Qt program has it.
struct Zlib
{
    // Null until a load has filled the table.
    const char* (*zlibVersion)() = nullptr;
};

// One list serves both the members of the struct and the definition of the table below, so the two
// cannot drift apart.
#define WB_TEST_MODULE_FUNCTIONS(X) X(wbLoadedTestAnswer)

struct WBTestModule
{
    WB_TEST_MODULE_FUNCTIONS(WB_LOADED_TABLE_MEMBER)
    static const WBTestModule& functions();
};

int gModulePathAsked = 0;

QString modulePath()
{
    ++gModulePathAsked;
    return QStringLiteral(WB_TEST_MODULE);
}

// Apart from modulePath, so that another test's load does not raise the count of times the path
// was asked for.
QString sameModulePath()
{
    return QStringLiteral(WB_TEST_MODULE);
}

// The literals join into the module's path with an ending added, a file that is not expected to
// exist.
QString absentModulePath()
{
    return QStringLiteral(WB_TEST_MODULE ".absent");
}

// Fills nothing: for loads that are to fail before the table.
bool fillNothing(const WBLoadedLibraries&, QString*)
{
    ADD_FAILURE() << "filled after a library failed to load";
    return true;
}

} // namespace

// Defines gWBTestModuleLibraries, which the test below loads. The path is given as a function and
// not as a string, so it can be worked out at the first load.
WB_DEFINE_LOADED_TABLE(WBTestModule, WB_TEST_MODULE_FUNCTIONS, "The test module", Local,
                       &modulePath)

TEST(WBLoadedLibraries, AModuleByPathOpenedLocallyIsReachedThroughItsTableAlone)
{
    // The path is asked for when the module is first loaded, not before.
    EXPECT_EQ(gModulePathAsked, 0);
    QString error;
    ASSERT_TRUE(gWBTestModuleLibraries.load(&error)) << error.toStdString();
    ASSERT_TRUE(gWBTestModuleLibraries.load());
    // The second load finds the module already there and does not ask for its path again.
    EXPECT_EQ(gModulePathAsked, 1);
    EXPECT_EQ(WBTestModule::functions().wbLoadedTestAnswer(), 42);
    // Kept to itself: nothing else in the process finds its names.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "wbLoadedTestAnswer"), nullptr);
}

TEST(WBLoadedLibraries, AMissingLibraryIsNamedAndNothingIsFilled)
{
    struct Case
    {
        WBLoadedLibraries::Scope scope;
        WBLoadedLibraries::Library library;
        QString named;
    };
    for (const Case& missing :
         {Case{WBLoadedLibraries::Scope::Global, "libwarblet-absent.so.0",
               "libwarblet-absent.so.0"},
          Case{WBLoadedLibraries::Scope::Local, &absentModulePath, absentModulePath()}}) {
        // The first library is there and the second is not: one missing library fails the whole
        // load, and the table is not filled.
        WBLoadedLibraries libraries(missing.scope, {"libz.so.1", missing.library}, fillNothing);
        // A second attempt must fail as the first did and name the library again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            QString error;
            EXPECT_FALSE(libraries.load(&error));
            EXPECT_TRUE(error.contains(missing.named)) << error.toStdString();
        }
    }
}

TEST(WBLoadedLibraries, AMissingFunctionFailsEveryLoadWithItsReason)
{
    int fills = 0;
    // The module itself loads; only a function is missing, so the failure comes from the fill and
    // not from opening the library.
    WBLoadedLibraries libraries(WBLoadedLibraries::Scope::Local, {&sameModulePath},
                                [&](const WBLoadedLibraries& loaded, QString* error) {
                                    ++fills;
                                    struct
                                    {
                                        int (*wbLoadedTestAnswer)() = nullptr;
                                        void (*warbletAbsentFunction)() = nullptr;
                                    } table;
                                    // WB_LOADED_FUNCTION is given only a function's name, so it
                                    // works on loaded, table and missing by those names; renaming
                                    // one of them here breaks it.
                                    const char* missing = nullptr;
                                    // The absent function is looked up first: the lookup after it
                                    // must still find its own, and missing must keep the first
                                    // name.
                                    WB_LOADED_FUNCTION(warbletAbsentFunction)
                                    WB_LOADED_FUNCTION(wbLoadedTestAnswer)
                                    EXPECT_NE(table.wbLoadedTestAnswer, nullptr);
                                    *error = QString::fromLatin1(missing);
                                    return !missing;
                                });
    for (int attempt = 0; attempt < 2; ++attempt) {
        QString error;
        EXPECT_FALSE(libraries.load(&error));
        EXPECT_EQ(error, QStringLiteral("warbletAbsentFunction"));
    }
    // Two loads but one fill: the failure is kept with its reason and given again, not tried anew.
    EXPECT_EQ(fills, 1);
}

TEST(WBLoadedLibraries, ManyCallersAtOnceLoadOnceAndAllFindTheTable)
{
    Zlib table;
    std::atomic<int> fills{0};
    WBLoadedLibraries libraries(WBLoadedLibraries::Scope::Global, {"libz.so.1"},
                                [&](const WBLoadedLibraries& loaded, QString*) {
                                    ++fills;
                                    const char* missing = nullptr;
                                    WB_LOADED_FUNCTION(zlibVersion)
                                    return !missing;
                                });
    std::atomic<int> loaded{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 8; ++i)
        callers.emplace_back([&] {
            // The table is read only after load has returned true, so a caller that came while
            // another was still filling it must have been made to wait.
            if (libraries.load() && table.zlibVersion && table.zlibVersion()[0] == '1')
                ++loaded;
        });
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(loaded.load(), 8);
    // Whichever thread came first did the fill; the other seven found it done.
    EXPECT_EQ(fills.load(), 1);
}
