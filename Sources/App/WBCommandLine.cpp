/*
 * Reads the program's own short options with getopt, working on a shortened copy of the argument
 * pointers so that argv stays in its order for Qt. The copy ends before the first option that Qt
 * knows, and getopt then scans what is left. Since getopt keeps its position in process-wide
 * variables, they are set before the scan and put back after it.
 */
#include "WBCommandLine.h"

#include <cstring>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Options that QGuiApplication and QApplication take from the command line.
bool isQtOption(const char* argument)
{
    static const std::string_view names[] = {"platform",
                                             "platformpluginpath",
                                             "platformtheme",
                                             "plugin",
                                             "qwindowgeometry",
                                             "qwindowicon",
                                             "qwindowtitle",
                                             "reverse",
                                             "session",
                                             "display",
                                             "geometry",
                                             "style",
                                             "stylesheet",
                                             "widgetcount",
                                             "title",
                                             "name",
                                             "visual",
                                             "ncols",
                                             "cmap",
                                             "nograb",
                                             "dograb",
                                             "sync",
                                             "fn",
                                             "font",
                                             "bg",
                                             "background",
                                             "fg",
                                             "foreground",
                                             "btn",
                                             "button",
                                             "im",
                                             "inputstyle",
                                             "testability",
                                             "qmljsdebugger"};
    // A lone "-" or an argument without a dash is no option.
    std::string_view word(argument);
    if (word.size() < 2 || word[0] != '-')
        return false;
    // Qt takes one dash or two, and a value may follow after "=": "--style=fusion" and "-style"
    // both come down to "style". The whole word must match, so "-f" is not taken for "fn".
    word.remove_prefix(word.starts_with("--") ? 2 : 1);
    word = word.substr(0, word.find('='));
    for (std::string_view name : names)
        if (word == name)
            return true;
    return false;
}

} // namespace

WBCommandLine WBParseCommandLine(int argc, char** argv)
{
    // getopt works on a copy that stops before Qt's options and never permutes it.
    std::vector<char*> arguments;
    // The program's name at index 0 is copied untested. With "-f -style fusion -S" the copy ends
    // after "-f", so the "-S" is not read.
    for (int i = 0; i < argc && argv[i]; ++i) {
        if (i > 0 && isQtOption(argv[i]))
            break;
        arguments.push_back(argv[i]);
    }
    const int count = int(arguments.size());
    // The closing null mirrors argv, and count was taken before it so that it is not scanned as an
    // argument.
    arguments.push_back(nullptr);

    WBCommandLine options;
    // Keeps getopt from printing a message about unknown letters; it returns '?' for them, which
    // neither branch below takes.
    opterr = 0;
    optind = 0; // glibc: start a fresh scan
    int option;
    // The leading "+" ends the scan at the first argument that is not an option: "-f name -S" sets
    // only mustActivate. Letters may be joined, so "-fS" sets both.
    while ((option = getopt(count, arguments.data(), "+fS")) != -1) {
        if (option == 'S')
            options.showRecordWindowAtLaunch = false;
        else if (option == 'f')
            options.mustActivate = true;
    }
    // Leaves the shared index at its usual starting value for any later getopt scan.
    optind = 1;
    return options;
}
