#pragma once

#include <QRectF>

#include <vector>

// The bars of the spectrum analyzer: each bar's value from the band levels (the largest of its
// bands, raised to its band's exponent), its peak that holds for six ticks and then falls ever
// faster, and the rectangles that draw them. Index i = bar + channel × bars.
class WBSpectrumBars
{
public:
    // Exponent of each bar's level; bars 12 to 19 exist only for wider analyzers.
    static constexpr float kWBPowfactor[20] = {2.0f,  2.0f, 2.0f, 2.0f,  2.0f,   2.0f, 2.0f,
                                               2.0f,  1.5f, 1.2f, 1.0f,  1.0f,   1.0f, 0.85f,
                                               0.75f, 0.6f, 0.5f, 0.45f, 0.425f, 0.4f};
    static constexpr int kHoldTicks = 6;

    WBSpectrumBars(int channels = 1, int displayBands = 12);

    int channels() const { return mChannels; }
    int displayBands() const { return mDisplayBands; }
    int count() const { return mChannels * mDisplayBands; }

    // The levels record: channels × reported bands, channel-major.
    int reportedBands() const { return mReportedBands; }
    void setReportedBands(int bands);
    std::vector<float>& levels() { return mLevels; }

    // One data update from the levels record (all values 0 when not running).
    void update(bool running);
    // Every current value to 0; peaks and ages are kept.
    void reset();

    float value(int i) const { return mValues[std::size_t(i)]; }
    void setValue(int i, float value) { mValues[std::size_t(i)] = value; }
    float peak(int i) const { return mMaxValues[std::size_t(i)]; }
    int age(int i) const { return mMaxValueAge[std::size_t(i)]; }
    // Every peak is 0 after the last update.
    bool isResting() const { return mResting; }

    // The parts of a width × height view, y growing upwards: the unlit part of each bar, and
    // the lit part of each bar followed by each bar's peak marker.
    struct Rects
    {
        std::vector<QRectF> inactive;
        std::vector<QRectF> active;
    };
    Rects layout(double width, double height, bool running) const;

private:
    void p_updatePeaks();

    int mChannels;
    int mDisplayBands;
    int mReportedBands;
    std::vector<float> mLevels;
    std::vector<float> mValues;
    std::vector<float> mMaxValues;
    std::vector<int> mMaxValueAge;
    bool mResting = true;
};
