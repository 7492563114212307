#pragma once

// Included last by the files that call FFTW: their calls go through the table of the library
// loaded on first use (WBFftw::load must have succeeded before any of them).

#include "WBFftw.h"

#define WB_FFTW_REDIRECT(name) (WBFftw::functions().name)
#define fftwf_alloc_complex WB_FFTW_REDIRECT(fftwf_alloc_complex)
#define fftwf_alloc_real WB_FFTW_REDIRECT(fftwf_alloc_real)
#define fftwf_destroy_plan WB_FFTW_REDIRECT(fftwf_destroy_plan)
#define fftwf_execute WB_FFTW_REDIRECT(fftwf_execute)
#define fftwf_free WB_FFTW_REDIRECT(fftwf_free)
#define fftwf_plan_dft_r2c_1d WB_FFTW_REDIRECT(fftwf_plan_dft_r2c_1d)
