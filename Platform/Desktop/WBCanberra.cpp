#include "WBCanberra.h"

#include "WBLoadedLibraries.h"

namespace {

WBCanberra gFunctions;

bool fill(QString* error)
{
    WBCanberra& table = gFunctions;
    const char* missing = nullptr;
    WB_CANBERRA_FUNCTIONS(WB_LOADED_FUNCTION)
    if (missing)
        *error = QStringLiteral("libcanberra has no function %1").arg(QLatin1String(missing));
    return !missing;
}

WBLoadedLibraries gLibraries({"libcanberra.so.0"}, fill);

} // namespace

bool WBCanberra::load(QString* error)
{
    return gLibraries.load(error);
}

const WBCanberra& WBCanberra::functions()
{
    return gFunctions;
}
