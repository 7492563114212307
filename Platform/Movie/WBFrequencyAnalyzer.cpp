#include "WBFrequencyAnalyzer.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {
// FFTW's planner is not thread-safe.
std::mutex& plannerMutex()
{
    static std::mutex mutex;
    return mutex;
}
constexpr double kLowestFrequency = 50.0;
} // namespace

WBFrequencyAnalyzer::WBFrequencyAnalyzer(int sampleRate, int bandCount)
    : mSampleRate(sampleRate), mWindowFunction(kWindow)
{
    bandCount = std::max(1, bandCount);
    const double nyquist = sampleRate / 2.0;
    for (int i = 0; i <= bandCount; ++i)
        mEdges.push_back(kLowestFrequency *
                         std::pow(nyquist / kLowestFrequency, double(i) / bandCount));
    for (std::size_t i = 0; i < kWindow; ++i)
        mWindowFunction[i] =
            float(0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(kWindow - 1)));
    std::lock_guard<std::mutex> guard(plannerMutex());
    mInput = fftwf_alloc_real(kWindow);
    auto* output = fftwf_alloc_complex(kWindow / 2 + 1);
    mOutput = output;
    mPlan = fftwf_plan_dft_r2c_1d(int(kWindow), mInput, output, FFTW_ESTIMATE);
}

WBFrequencyAnalyzer::~WBFrequencyAnalyzer()
{
    std::lock_guard<std::mutex> guard(plannerMutex());
    fftwf_destroy_plan(static_cast<fftwf_plan>(mPlan));
    fftwf_free(mInput);
    fftwf_free(mOutput);
}

void WBFrequencyAnalyzer::analyze(const float* samples, std::vector<float>* levels)
{
    for (std::size_t i = 0; i < kWindow; ++i)
        mInput[i] = samples[i] * mWindowFunction[i];
    fftwf_execute(static_cast<fftwf_plan>(mPlan));
    const auto* bins = static_cast<const fftwf_complex*>(mOutput);
    levels->assign(std::size_t(bandCount()), 0.0f);
    const double binWidth = double(mSampleRate) / double(kWindow);
    const float scale = 4.0f / float(kWindow);
    for (std::size_t bin = 1; bin <= kWindow / 2; ++bin) {
        const double frequency = double(bin) * binWidth;
        if (frequency < mEdges.front())
            continue;
        const auto edge = std::upper_bound(mEdges.begin(), mEdges.end(), frequency);
        const int band = std::min(bandCount() - 1, int(edge - mEdges.begin()) - 1);
        const float magnitude = std::hypot(bins[bin][0], bins[bin][1]) * scale;
        float& level = (*levels)[std::size_t(band)];
        level = std::max(level, magnitude);
    }
}
