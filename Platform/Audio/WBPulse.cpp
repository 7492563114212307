/*
 * Defines the table of libpulse functions and forwards loading to it.
 */
#include "WBPulse.h"

#include "WBLoadedLibraries.h"

WB_DEFINE_LOADED_TABLE(WBPulse, WB_PULSE_FUNCTIONS, "libpulse", Global, "libpulse.so.0")

bool WBPulse::load(QString* error)
{
    return gWBPulseLibraries.load(error);
}
