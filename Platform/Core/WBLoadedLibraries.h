#pragma once

#include <QString>

#include <functional>
#include <mutex>
#include <vector>

// Shared libraries loaded on first use rather than at every start, and the table of the
// functions the program takes from them. Any thread may load; the first call does the work
// and the others wait for it.
//
// A table is a struct with a member for each name of an X-macro list (WB_LOADED_TABLE_MEMBER),
// defined with WB_DEFINE_LOADED_TABLE. The files that call the library include the header
// that the build makes from the list (wb_loaded_calls: <Table>Calls.h), which sends each call
// of a listed name through the table, so that every name is written once, in the list.
class WBLoadedLibraries
{
public:
    // How the libraries are opened.
    enum class Scope
    {
        // Made global in order, so that the next one, and plug-ins loaded later, find what the
        // ones before gave: dependencies first.
        Global,
        // Kept to themselves, their functions found only through the table: a module of the
        // program's own, or a library other parts of the process may load in another version.
        Local,
    };

    // A library to load: a name the dynamic linker looks up, or a path; or a function that
    // gives its path when it is first loaded (a module beside the program, which is known only
    // once the program runs).
    class Library
    {
    public:
        Library(const char* name) : mName(name) {}
        Library(QString (*path)()) : mPath(path) {}
        QString file() const;

    private:
        const char* mName = nullptr;
        QString (*mPath)() = nullptr;
    };

    // Fills the caller's table from the loaded libraries (function()); false with the reason
    // when a function is missing.
    using Fill = std::function<bool(const WBLoadedLibraries& loaded, QString* error)>;

    WBLoadedLibraries(Scope scope, std::vector<Library> libraries, Fill fill);
    // True once the libraries are loaded and the table filled; else false with the reason,
    // every time.
    bool load(QString* error = nullptr);
    // A function of the loaded libraries (or of what they link), by its name, looked up in
    // them in order; null when none has it. Only while filling.
    void* function(const char* name) const;

private:
    Scope mScope;
    std::vector<Library> mLibraries;
    Fill mFill;
    std::vector<void*> mHandles;
    std::once_flag mOnce;
    bool mLoaded = false;
    QString mError;
};

// For an X-macro list of names inside a fill function: sets table.<name> for each name, and
// `missing` to a name that no loaded library has.
#define WB_LOADED_FUNCTION(name)                                                                   \
    table.name = reinterpret_cast<decltype(table.name)>(loaded.function(#name));                   \
    if (!table.name)                                                                               \
        missing = #name;

// A table's member for each name of its X-macro list.
#define WB_LOADED_TABLE_MEMBER(name) decltype(&::name) name = nullptr;

// Defines, for a table type with a member for each name of the list, the table, the
// libraries that fill it (opened with WBLoadedLibraries::Scope::scope, in the order given)
// and Type::functions(); `what` names the libraries in the reason when a function is missing.
// The type's load() calls g<Type>Libraries.load().
#define WB_DEFINE_LOADED_TABLE(Type, LIST, what, scope, ...)                                       \
    namespace {                                                                                    \
    Type g##Type;                                                                                  \
    bool fill##Type(const WBLoadedLibraries& loaded, QString* error)                               \
    {                                                                                              \
        Type& table = g##Type;                                                                     \
        const char* missing = nullptr;                                                             \
        LIST(WB_LOADED_FUNCTION)                                                                   \
        if (missing)                                                                               \
            *error = QStringLiteral(what " has no function %1").arg(QLatin1String(missing));       \
        return !missing;                                                                           \
    }                                                                                              \
    WBLoadedLibraries g##Type##Libraries(WBLoadedLibraries::Scope::scope, {__VA_ARGS__},           \
                                         fill##Type);                                              \
    }                                                                                              \
    const Type& Type::functions()                                                                  \
    {                                                                                              \
        return g##Type;                                                                            \
    }
