#pragma once

#include <cstddef>
#include <vector>

// Levels of frequency bands in a window of samples, on the scale of a spectrum display: 0.0
// for silence to 1.0 for a full-scale sine. The power of a Hann-windowed FFT is summed over
// each band (bands spaced logarithmically from 50 Hz to half the sample rate), taken in
// decibels of a full-scale sine's power and mapped linearly from kFloorDecibels (0.0) to 0 dB
// (1.0): a sine of amplitude a reads 1 + 20 log10(a) / 60 in its band.
class WBFrequencyAnalyzer
{
public:
    static constexpr std::size_t kWindow = 1024;
    static constexpr double kFloorDecibels = -60.0;

    WBFrequencyAnalyzer(int sampleRate, int bandCount);
    ~WBFrequencyAnalyzer();
    WBFrequencyAnalyzer(const WBFrequencyAnalyzer&) = delete;
    WBFrequencyAnalyzer& operator=(const WBFrequencyAnalyzer&) = delete;

    int bandCount() const { return int(mEdges.size()) - 1; }
    // The band's lower and upper edge in Hz.
    double bandLow(int band) const { return mEdges[std::size_t(band)]; }
    double bandHigh(int band) const { return mEdges[std::size_t(band) + 1]; }

    // The band levels of kWindow samples, each from 0.0 to 1.0.
    void analyze(const float* samples, std::vector<float>* levels);

    // The level of a band holding this power, relative to a full-scale sine's.
    static float levelOfPower(double relativePower);

private:
    int mSampleRate;
    std::vector<double> mEdges;
    std::vector<float> mWindowFunction;
    double mPowerScale = 0; // makes a full-scale sine's band power 1
    float* mInput = nullptr;
    void* mOutput = nullptr;
    void* mPlan = nullptr;
};
