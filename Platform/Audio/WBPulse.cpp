#include "WBPulse.h"

#include "WBLoadedLibraries.h"

namespace {

WBPulse gFunctions;

bool fill(QString* error)
{
    WBPulse& table = gFunctions;
    const char* missing = nullptr;
    WB_PULSE_FUNCTIONS(WB_LOADED_FUNCTION)
    if (missing)
        *error = QStringLiteral("libpulse has no function %1").arg(QLatin1String(missing));
    return !missing;
}

WBLoadedLibraries gLibraries({"libpulse.so.0"}, fill);

} // namespace

bool WBPulse::load(QString* error)
{
    return gLibraries.load(error);
}

const WBPulse& WBPulse::functions()
{
    return gFunctions;
}
