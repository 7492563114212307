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

// A table's member for each name of its X-macro list.
#define WB_LOADED_TABLE_MEMBER(name) decltype(&::name) name = nullptr;

// Defines, for a table type with a member for each name of the list, the table, the
// libraries that fill it (named after the list) and Type::functions(); `what` names the
// libraries in the reason when a function is missing. The type's load() calls
// g<Type>Libraries.load().
#define WB_DEFINE_LOADED_TABLE(Type, LIST, what, ...)                                              \
    namespace {                                                                                    \
    Type g##Type;                                                                                  \
    bool fill##Type(QString* error)                                                                \
    {                                                                                              \
        Type& table = g##Type;                                                                     \
        const char* missing = nullptr;                                                             \
        LIST(WB_LOADED_FUNCTION)                                                                   \
        if (missing)                                                                               \
            *error = QStringLiteral(what " has no function %1").arg(QLatin1String(missing));       \
        return !missing;                                                                           \
    }                                                                                              \
    WBLoadedLibraries g##Type##Libraries({__VA_ARGS__}, fill##Type);                               \
    }                                                                                              \
    const Type& Type::functions()                                                                  \
    {                                                                                              \
        return g##Type;                                                                            \
    }
