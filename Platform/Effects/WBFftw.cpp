/*
 * Fills the table of FFTW functions from its shared library.
 */
#include "WBFftw.h"

#include "WBLoadedLibraries.h"

WB_DEFINE_LOADED_TABLE(WBFftw, WB_FFTW_FUNCTIONS, "FFTW", Global, "libfftw3f.so.3")

bool WBFftw::load(QString* error)
{
    return gWBFftwLibraries.load(error);
}
