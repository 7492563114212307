#include "WBLoadedLibraries.h"

#include <dlfcn.h>

WBLoadedLibraries::WBLoadedLibraries(std::vector<const char*> libraries,
                                     std::function<bool(QString*)> fill)
    : mLibraries(std::move(libraries)), mFill(std::move(fill))
{
}

bool WBLoadedLibraries::load(QString* error)
{
    std::call_once(mOnce, [this] {
        for (const char* library : mLibraries) {
            if (!dlopen(library, RTLD_NOW | RTLD_GLOBAL)) {
                mError = QString::fromLocal8Bit(dlerror());
                return;
            }
        }
        mLoaded = mFill(&mError);
    });
    if (!mLoaded && error)
        *error = mError;
    return mLoaded;
}

void* WBLoadedLibraries::function(const char* name)
{
    return dlsym(RTLD_DEFAULT, name);
}
