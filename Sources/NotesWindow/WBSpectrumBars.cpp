/*
 * Computes the analyzer's bars without any drawing. The owner fills the levels record, update()
 * reduces it to one value per bar and then moves the peaks, and layout() turns values and peaks
 * into rectangles. The levels are sized by the reported bands, the other arrays by the displayed
 * bars, so the two indexes must not be mixed.
 */
#include "WBSpectrumBars.h"

#include <algorithm>
#include <cmath>

namespace {

// A height truncated to whole points and rounded down to an even number, never negative.
int evenHeight(double height)
{
    // 17.9 becomes 17 and then 16; -3 becomes 0.
    const int whole = std::max(0, int(height));
    return whole - whole % 2;
}

} // namespace

// displayBands must be from 1 to 20: update() divides by it and uses the bar number as an index
// into kWBPowfactor.
WBSpectrumBars::WBSpectrumBars(int channels, int displayBands)
    : mChannels(channels), mDisplayBands(displayBands), mReportedBands(displayBands),
      mLevels(std::size_t(channels * displayBands), 0.0f),
      mValues(std::size_t(channels * displayBands), 0.0f),
      mMaxValues(std::size_t(channels * displayBands), 0.0f),
      mMaxValueAge(std::size_t(channels * displayBands), 0)
{
}

void WBSpectrumBars::setReportedBands(int bands)
{
    if (bands == mReportedBands || bands <= 0)
        return;
    mReportedBands = bands;
    mLevels.assign(std::size_t(mChannels * bands), 0.0f);
}

void WBSpectrumBars::reset()
{
    std::fill(mValues.begin(), mValues.end(), 0.0f);
}

void WBSpectrumBars::update(bool running)
{
    for (int c = 0; c < mChannels; ++c) {
        for (int b = 0; b < mDisplayBands; ++b) {
            float value = 0.0f;
            if (running) {
                // With 24 reported bands and 12 bars k is 2, and bar 3 takes the larger of bands 6
                // and 7. With 30 bands k is still 2, and the last six are not shown.
                const int k = mReportedBands / mDisplayBands;
                // With fewer bands than bars the index stays on the channel's first band.
                const int first = b * k + c * mReportedBands;
                float level = mLevels[std::size_t(first)];
                for (int j = 1; j < k; ++j)
                    level = std::max(level, mLevels[std::size_t(first + j)]);
                // With an exponent of 2 a level of 0.5 gives a bar of 0.25; exponents below 1 lift
                // weak levels instead.
                value = float(std::pow(double(level), double(kWBPowfactor[b])));
            }
            mValues[std::size_t(b + c * mDisplayBands)] = value;
        }
    }
    for (int c = 0; c < mChannels; ++c) {
        double sum = 0.0;
        for (int b = 0; b < mDisplayBands; ++b)
            sum += double(mValues[std::size_t(b + c * mDisplayBands)]);
        if (sum == 20.0)
            reset();
    }
    // Comes last because the peaks are measured against the values just set.
    p_updatePeaks();
}

void WBSpectrumBars::p_updatePeaks()
{
    mResting = true;
    for (std::size_t i = 0; i < mValues.size(); ++i) {
        const float value = mValues[i];
        float& peak = mMaxValues[i];
        int& age = mMaxValueAge[i];
        if (value > peak) {
            peak = value;
            age = 0;
        } else {
            ++age;
            // The fall starts at age 7 with about 0.006 and grows with each tick; a peak of 1 over
            // a silent bar is used up at age 25.
            if (age > kHoldTicks && peak != 0.0f)
                peak = float(double(peak) - 0.1 * std::sin((age - kHoldTicks) * M_PI / 50.0));
        }
        if (peak < 0.0f || peak > 1.0f)
            peak = 0.0f;
        // A peak that sank below its bar is lifted back onto it. The age is left alone, so no new
        // hold begins.
        if (value > peak)
            peak = value;
        if (peak != 0.0f)
            mResting = false;
    }
}

WBSpectrumBars::Rects WBSpectrumBars::layout(double width, double height, bool running) const
{
    const int n = count();
    // One slot more than there are bars: 12 bars in a width of 130 get slots of 10, each drawn 9
    // wide, and the last slot stays free.
    const double bw = width / double(n + 1);
    Rects rects;
    rects.inactive.resize(std::size_t(n));
    rects.active.resize(std::size_t(2 * n));
    for (int c = 0; c < mChannels; ++c) {
        for (int b = 0; b < mDisplayBands; ++b) {
            const int i = b + c * mDisplayBands;
            // The first channel runs from the left edge inwards, another one from the right edge
            // inwards, which leaves the free slot between two channels.
            const double x = c == 0 ? b * bw : width - (b + 1) * bw;
            if (running) {
                const int h = evenHeight(height * double(mValues[std::size_t(i)]));
                rects.active[std::size_t(i)] = QRectF(x, 0, bw - 1, h);
                rects.inactive[std::size_t(i)] = QRectF(x, h, bw - 1, height - h);
            } else {
                rects.active[std::size_t(i)] = QRectF(0, 0, 0, 0);
                rects.inactive[std::size_t(i)] = QRectF(x, 0, bw - 1, height);
            }
            const int p = evenHeight(height * double(mMaxValues[std::size_t(i)]));
            // The marker is 2 high and straddles the top of its height: 20 puts it at 19 to 21. A
            // peak of 0 leaves it lying on the bottom edge.
            double y = p == 0 ? 0 : p - 1;
            if (y > height)
                y = std::max(0, int(height - 1));
            rects.active[std::size_t(n + i)] = QRectF(x, y, bw - 1, 2);
        }
    }
    return rects;
}
