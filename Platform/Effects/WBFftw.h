#pragma once

// FFTW (single precision), loaded when the first spectrum is metered or effect made, not at
// every start.

#include <fftw3.h>

#include "WBLoadedLibraries.h"

#include <QString>

#define WB_FFTW_FUNCTIONS(X)                                                                       \
    X(fftwf_alloc_complex)                                                                         \
    X(fftwf_alloc_real)                                                                            \
    X(fftwf_destroy_plan)                                                                          \
    X(fftwf_execute)                                                                               \
    X(fftwf_free)                                                                                  \
    X(fftwf_plan_dft_r2c_1d)

// The FFTW functions the program calls, resolved from the loaded library.
struct WBFftw
{
    WB_FFTW_FUNCTIONS(WB_LOADED_TABLE_MEMBER)

    // Loads the library once (any thread); false with the reason when it cannot be loaded.
    static bool load(QString* error = nullptr);
    // The table; only after a successful load.
    static const WBFftw& functions();
};
