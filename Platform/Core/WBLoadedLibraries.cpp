/*
 * Opens the listed libraries and lets the fill function collect their functions. load() does this
 * once and keeps the outcome in mLoaded and mError, so later calls repeat the first result and a
 * failure is not tried again. The handles are not closed, which keeps the collected function
 * pointers valid.
 */
#include "WBLoadedLibraries.h"

#include <QFile>

#include <dlfcn.h>

QString WBLoadedLibraries::Library::file() const
{
    return mPath ? mPath() : QString::fromLocal8Bit(mName);
}

WBLoadedLibraries::WBLoadedLibraries(Scope scope, std::vector<Library> libraries, Fill fill)
    : mScope(scope), mLibraries(std::move(libraries)), mFill(std::move(fill))
{
}

bool WBLoadedLibraries::load(QString* error)
{
    std::call_once(mOnce, [this] {
        const int mode = RTLD_NOW | (mScope == Scope::Global ? RTLD_GLOBAL : RTLD_LOCAL);
        for (const Library& library : mLibraries) {
            const QString file = library.file();
            // An empty name would open the program itself.
            void* handle =
                file.isEmpty() ? nullptr : dlopen(QFile::encodeName(file).constData(), mode);
            // The first failure ends the work: mFill does not run and mLoaded stays false.
            if (!handle) {
                // dlerror names the file and why it could not be loaded.
                mError = file.isEmpty() ? QStringLiteral("A library to load has no path")
                                        : QString::fromLocal8Bit(dlerror());
                return;
            }
            mHandles.push_back(handle);
        }
        // Runs last because mFill calls function(), which searches mHandles.
        mLoaded = mFill(*this, &mError);
    });
    if (!mLoaded && error)
        *error = mError;
    return mLoaded;
}

void* WBLoadedLibraries::function(const char* name) const
{
    for (void* handle : mHandles)
        if (void* function = dlsym(handle, name))
            return function;
    return nullptr;
}
