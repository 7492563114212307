/*
 * Turns a window of samples into one level per logarithmic band. The constructor lays out the band
 * edges, the Hann window and the power scale before it tries FFTW, so bandCount() holds even when
 * the library cannot be loaded. analyze() then windows the samples, transforms them, sums the bin
 * powers by band and hands each sum to levelOfPower(). The plan is tied to mInput and mOutput, so
 * an analyzer serves one caller at a time.
 */
#include "WBFrequencyAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "WBFftwCalls.h"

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
    // There is one edge more than bands: two bands at 44100 Hz get the edges 50, 1050 and 22050
    // Hz, a constant ratio of 21.
    for (int i = 0; i <= bandCount; ++i)
        mEdges.push_back(kLowestFrequency *
                         std::pow(nyquist / kLowestFrequency, double(i) / bandCount));
    double windowEnergy = 0;
    for (std::size_t i = 0; i < kWindow; ++i) {
        mWindowFunction[i] =
            float(0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(kWindow - 1)));
        windowEnergy += double(mWindowFunction[i]) * double(mWindowFunction[i]);
    }
    // By Parseval, a sine of amplitude a puts a^2 N sum(w^2) / 4 into the positive bins.
    mPowerScale = 4.0 / (double(kWindow) * windowEnergy);
    // Without FFTW every band reads silence.
    if (!WBFftw::load())
        return;
    std::lock_guard<std::mutex> guard(plannerMutex());
    mInput = fftwf_alloc_real(kWindow);
    auto* output = fftwf_alloc_complex(kWindow / 2 + 1);
    mOutput = output;
    mPlan = fftwf_plan_dft_r2c_1d(int(kWindow), mInput, output, FFTW_ESTIMATE);
}

WBFrequencyAnalyzer::~WBFrequencyAnalyzer()
{
    if (!mPlan)
        return;
    std::lock_guard<std::mutex> guard(plannerMutex());
    fftwf_destroy_plan(static_cast<fftwf_plan>(mPlan));
    fftwf_free(mInput);
    fftwf_free(mOutput);
}

void WBFrequencyAnalyzer::analyze(const float* samples, std::vector<float>* levels)
{
    if (!mPlan) {
        levels->assign(std::size_t(bandCount()), 0.0f);
        return;
    }
    for (std::size_t i = 0; i < kWindow; ++i)
        mInput[i] = samples[i] * mWindowFunction[i];
    // Executing a plan needs no planner lock; FFTW allows it beside planning on other threads.
    fftwf_execute(static_cast<fftwf_plan>(mPlan));
    const auto* bins = static_cast<const fftwf_complex*>(mOutput);
    std::vector<double> power(std::size_t(bandCount()), 0.0);
    const double binWidth = double(mSampleRate) / double(kWindow);
    for (std::size_t bin = 1; bin <= kWindow / 2; ++bin) {
        const double frequency = double(bin) * binWidth;
        if (frequency < mEdges.front())
            continue;
        const auto edge = std::upper_bound(mEdges.begin(), mEdges.end(), frequency);
        // The last bin lies on the top edge, where upper_bound can return the end; the minimum
        // keeps it in the last band.
        const int band = std::min(bandCount() - 1, int(edge - mEdges.begin()) - 1);
        const double re = bins[bin][0], im = bins[bin][1];
        power[std::size_t(band)] += re * re + im * im;
    }
    levels->resize(power.size());
    for (std::size_t band = 0; band < power.size(); ++band)
        (*levels)[band] = levelOfPower(power[band] * mPowerScale);
}

float WBFrequencyAnalyzer::levelOfPower(double relativePower)
{
    // Negated so that NaN reads as silence too.
    if (!(relativePower > 0))
        return 0.0f;
    // A relative power of 0.01 is -20 dB and gives 1 - 20 / 60, about 0.67.
    const double decibels = 10.0 * std::log10(relativePower);
    return float(std::clamp(1.0 - decibels / kFloorDecibels, 0.0, 1.0));
}
