#include "WBLilv.h"

#include "WBLoadedLibraries.h"

namespace {

WBLilv gFunctions;

bool fill(QString* error)
{
    WBLilv& table = gFunctions;
    const char* missing = nullptr;
    WB_LILV_FUNCTIONS(WB_LOADED_FUNCTION)
    if (missing)
        *error = QStringLiteral("lilv has no function %1").arg(QLatin1String(missing));
    return !missing;
}

WBLoadedLibraries gLibraries({"liblilv-0.so.0"}, fill);

} // namespace

bool WBLilv::load(QString* error)
{
    return gLibraries.load(error);
}

const WBLilv& WBLilv::functions()
{
    return gFunctions;
}
