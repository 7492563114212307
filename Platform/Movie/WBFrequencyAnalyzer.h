#pragma once

#include <cstddef>
#include <vector>

// Levels of frequency bands in a window of samples: a Hann-windowed FFT whose magnitudes
// are gathered into bands spaced logarithmically from 50 Hz to half the sample rate. A sine
// of amplitude a reads about a in its band.
class WBFrequencyAnalyzer
{
public:
    static constexpr std::size_t kWindow = 1024;

    WBFrequencyAnalyzer(int sampleRate, int bandCount);
    ~WBFrequencyAnalyzer();
    WBFrequencyAnalyzer(const WBFrequencyAnalyzer&) = delete;
    WBFrequencyAnalyzer& operator=(const WBFrequencyAnalyzer&) = delete;

    int bandCount() const { return int(mEdges.size()) - 1; }
    // The band's lower and upper edge in Hz.
    double bandLow(int band) const { return mEdges[std::size_t(band)]; }
    double bandHigh(int band) const { return mEdges[std::size_t(band) + 1]; }

    // The band levels of kWindow samples.
    void analyze(const float* samples, std::vector<float>* levels);

private:
    int mSampleRate;
    std::vector<double> mEdges;
    std::vector<float> mWindowFunction;
    float* mInput = nullptr;
    void* mOutput = nullptr;
    void* mPlan = nullptr;
};
