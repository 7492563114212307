/*
 * Fills the table of lilv functions from its shared library.
 */
#include "WBLilv.h"

#include "WBLoadedLibraries.h"

WB_DEFINE_LOADED_TABLE(WBLilv, WB_LILV_FUNCTIONS, "lilv", Global, "liblilv-0.so.0")

bool WBLilv::load(QString* error)
{
    return gWBLilvLibraries.load(error);
}
