#pragma once

#include <QString>

#include <functional>
#include <mutex>
#include <vector>

// Shared libraries loaded on first use rather than at every start, and the table of the
// functions the program takes from them. Any thread may load; the first call does the work
// and the others wait for it.
class WBLoadedLibraries
{
public:
    // The libraries in order, dependencies first (each is made global, so that the next one
    // finds it), and what fills the caller's table once they are loaded: false with the
    // reason when a function is missing.
    WBLoadedLibraries(std::vector<const char*> libraries, std::function<bool(QString*)> fill);
    // True once the libraries are loaded and the table filled; else false with the reason.
    bool load(QString* error = nullptr);
    // A function of the loaded libraries, by its name; null when none has it.
    static void* function(const char* name);

private:
    std::vector<const char*> mLibraries;
    std::function<bool(QString*)> mFill;
    std::once_flag mOnce;
    bool mLoaded = false;
    QString mError;
};

// For an X-macro list of names inside a fill function: sets table.<name> for each name, and
// `missing` to a name that no loaded library has.
#define WB_LOADED_FUNCTION(name)                                                                   \
    table.name = reinterpret_cast<decltype(table.name)>(WBLoadedLibraries::function(#name));       \
    if (!table.name)                                                                               \
        missing = #name;
