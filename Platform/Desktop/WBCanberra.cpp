/*
 * Defines the table of libcanberra functions and loads the library behind it.
 */
#include "WBCanberra.h"

#include "WBLoadedLibraries.h"

WB_DEFINE_LOADED_TABLE(WBCanberra, WB_CANBERRA_FUNCTIONS, "libcanberra", Global, "libcanberra.so.0")

bool WBCanberra::load(QString* error)
{
    return gWBCanberraLibraries.load(error);
}
