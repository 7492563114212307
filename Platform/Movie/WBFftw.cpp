/*
 * Loads single-precision FFTW on demand into one shared table; load() must succeed before the
 * functions handed out by functions() are called.
 */
#include "WBFftw.h"

#include "WBLoadedLibraries.h"

namespace {

WBFftw gFunctions;

bool fill(QString* error)
{
    // The list macro below works on the locals table and missing by name.
    WBFftw& table = gFunctions;
    const char* missing = nullptr;
    WB_FFTW_FUNCTIONS(WB_LOADED_FUNCTION)
    if (missing)
        *error = QStringLiteral("FFTW has no function %1").arg(QLatin1String(missing));
    return !missing;
}

WBLoadedLibraries gLibraries({"libfftw3f.so.3"}, fill);

} // namespace

bool WBFftw::load(QString* error)
{
    return gLibraries.load(error);
}

const WBFftw& WBFftw::functions()
{
    return gFunctions;
}
