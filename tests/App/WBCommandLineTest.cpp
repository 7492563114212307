/*
 * Runs a table of argument lists through the parser and compares the two resulting flags, then
 * checks that argv kept its order. With no arguments the record window shows and nothing is
 * activated.
 */
#include "WBCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct OptionCase
{
    const char* name;
    std::vector<std::string> arguments;
    bool showRecordWindow;
    bool mustActivate;
};

class WBCommandLineTest : public testing::TestWithParam<OptionCase>
{
};

TEST_P(WBCommandLineTest, SetsTheFlagsAndLeavesArgvAlone)
{
    std::vector<std::string> storage{"warblet"};
    storage.insert(storage.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    // These pointers lead into storage, so storage must not grow once they are taken.
    std::vector<char*> argv;
    for (std::string& argument : storage)
        argv.push_back(argument.data());
    const std::vector<char*> before = argv;
    argv.push_back(nullptr);

    const WBCommandLine options = WBParseCommandLine(int(storage.size()), argv.data());
    EXPECT_EQ(options.showRecordWindowAtLaunch, GetParam().showRecordWindow);
    EXPECT_EQ(options.mustActivate, GetParam().mustActivate);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(argv[i], before[i]);
}

// Parsing stops at the first plain argument or Qt option: in "-S -platform offscreen -f" the -S
// hides the window, but -f is never reached and mustActivate stays false. Read as grouped letters,
// "-platform" would activate through its f. An unknown letter does not stop parsing, so "-xS"
// still hides the window.
INSTANTIATE_TEST_SUITE_P(
    Table, WBCommandLineTest,
    testing::Values(
        OptionCase{"None", {}, true, false}, OptionCase{"HideWindow", {"-S"}, false, false},
        OptionCase{"Activate", {"-f"}, true, true},
        OptionCase{"TwoArguments", {"-f", "-S"}, false, true},
        OptionCase{"Grouped", {"-fS"}, false, true},
        OptionCase{"UnknownLetterIgnored", {"-x"}, true, false},
        OptionCase{"UnknownLetterInGroup", {"-xS"}, false, false},
        OptionCase{"ArgumentBeforeOption", {"foo", "-S"}, true, false},
        OptionCase{"QtPlatformIsNotActivate", {"-platform", "offscreen"}, true, false},
        OptionCase{"QtOptionEndsParsing", {"-S", "-platform", "offscreen", "-f"}, false, false},
        OptionCase{"QtDoubleDashStyle", {"--style=fusion"}, true, false},
        OptionCase{"QtReverse", {"-reverse", "-S"}, true, false}),
    [](const testing::TestParamInfo<OptionCase>& info) { return info.param.name; });
