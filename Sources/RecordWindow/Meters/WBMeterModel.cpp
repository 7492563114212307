/*
 * Turns decibel levels into positions along a meter's tracks and into clip states, and tells the
 * view how much to redraw. The scale is held twice, in decibels and as amplitudes, and setting an
 * end in one form derives the other. A setter that changes something clears the meters-only flag,
 * while an accepted level update sets it. The channel count has to be set before levels arrive,
 * because it sizes the arrays that the update loop runs over.
 */
#include "WBMeterModel.h"

#include "dbamp.h"

#include <QRectF>

#include <cmath>

bool WBMeterModel::setNumChannels(int count, double crossSize)
{
    if (count == mNumChannels)
        return false;
    mNumChannels = count;
    // A negative count becomes zero here, since converting it directly to an unsigned size would
    // ask for an enormous array.
    const std::size_t size = count > 0 ? std::size_t(count) : 0;
    // Entry 2 * i is the average of channel i and entry 2 * i + 1 its peak.
    mMeterValues.assign(2 * size, 0.0f);
    mOldMeterValues.assign(2 * size, 0.0f);
    mClipValues.assign(size, 0);
    mDrawsMetersOnly = false;
    // The tracks take 14 each, less the gap of 3 after the last. Two channels in a cross size of
    // 40 need 25, leaving 15, so the first track starts at floor(7.5) = 7.
    mFirstTrackOffset = float(std::floor((crossSize - (kTrackPitch * count - 3.0)) / 2.0));
    return true;
}

bool WBMeterModel::setHasClipIndicator(bool hasClip)
{
    if (hasClip == mHasClip)
        return false;
    mHasClip = hasClip;
    mDrawsMetersOnly = false;
    return true;
}

bool WBMeterModel::setMinDB(double dB)
{
    if (dB == mMinDB)
        return false;
    mMinDB = dB;
    mMinValue = dbamp(dB);
    mDrawsMetersOnly = false;
    return true;
}

bool WBMeterModel::setMaxDB(double dB)
{
    if (dB == mMaxDB)
        return false;
    mMaxDB = dB;
    mMaxValue = dbamp(dB);
    mDrawsMetersOnly = false;
    return true;
}

bool WBMeterModel::setMinValue(double value)
{
    if (value == mMinValue)
        return false;
    mMinValue = value;
    // An amplitude of 0 gives minus infinity, the same pair of values the model starts with.
    mMinDB = 20.0 * std::log10(value);
    mDrawsMetersOnly = false;
    return true;
}

bool WBMeterModel::setMaxValue(double value)
{
    if (value == mMaxValue)
        return false;
    mMaxValue = value;
    mMaxDB = 20.0 * std::log10(value);
    mDrawsMetersOnly = false;
    return true;
}

float WBMeterModel::pixelForValueInSize(double value, int size) const
{
    // Equal ends would make the division below divide by zero.
    if (mMaxValue == mMinValue)
        return 0.0f;
    return float(size * (value - mMinValue) / (mMaxValue - mMinValue));
}

bool WBMeterModel::updateMeters(const float* decibels, double length, bool inLiveResize)
{
    // A dropped update leaves positions, clip states and the redraw mode as they were.
    if (inLiveResize)
        return false;
    // Room is kept at the end of the track: with a length of 200 a bar stops at 190 with the clip
    // indicator and at 198 without it.
    const float limit = float(length - (mHasClip ? 10.0 : 2.0));
    // The caller's array must hold as many values as mMeterValues; its length is not checked.
    for (std::size_t i = 0; i < mMeterValues.size(); ++i) {
        const float amplitude = float(dbamp(decibels[i]));
        mOldMeterValues[i] = mMeterValues[i];
        // The scale is linear in amplitude, not in decibels: on a scale from 0 to 1 and a length
        // of 200, -20 dB is 0.1 and lands at about 20.
        float position = pixelForValueInSize(amplitude, int(length));
        // An unreadable level (NaN) shows as the bottom of the scale.
        if (std::isnan(position) || position < 0.0f)
            position = 0.0f;
        else if (position > limit)
            position = limit;
        mMeterValues[i] = position;
        // The unclamped amplitude is tested, as the position has already been cut to the limit.
        // Entries 2 and 3 both map to channel 1, so either its average or its peak can trip it.
        // Setting 1 again during a lasting overload restarts the countdown in advanceClipState.
        if (mHasClip && amplitude > mMaxValue)
            mClipValues[i / 2] = 1;
    }
    mDrawsMetersOnly = true;
    return true;
}

// The state counts redraws. The first call after a clip goes from 1 to 2 and paints red, the next
// eight paint nothing while the state climbs to 10, and the tenth paints dark red and parks it at
// 11. States 0 and 11 stay put.
WBMeterModel::ClipFill WBMeterModel::advanceClipState(int channel)
{
    int& state = mClipValues[std::size_t(channel)];
    if (state == 1) {
        state = 2;
        return ClipFill::Red;
    }
    if (state >= 2 && state <= 9) {
        ++state;
        return ClipFill::None;
    }
    if (state == 10) {
        state = 11;
        return ClipFill::DarkRed;
    }
    return ClipFill::None;
}

// Reads the state without advancing it, so full redraws do not shorten the red phase.
WBMeterModel::ClipFill WBMeterModel::fullRedrawClipFill(int state)
{
    if (state == 0)
        return ClipFill::None;
    return state >= 1 && state <= 9 ? ClipFill::Red : ClipFill::DarkRed;
}

int WBMeterModel::clipHitChannel(QPointF point, QSizeF bounds) const
{
    for (int i = 0; i < mNumChannels; ++i) {
        const double a = trackEdge(i);
        // With horizontal bounds 200 wide and a first track offset of 7, channel 0's area runs
        // from 191 to 200 across and from 8 to 17 down.
        const QRectF area = mOrientation == Orientation::Horizontal
                                ? QRectF(bounds.width() - 9.0, a + 0.5, 9.0, 9.0)
                                : QRectF(a + 0.5, bounds.height() - 9.0, 9.0, 6.0);
        // Half-open, as the platform's point-in-rectangle test.
        if (point.x() >= area.left() && point.x() < area.right() && point.y() >= area.top() &&
            point.y() < area.bottom())
            return i;
    }
    return -1;
}

void WBMeterModel::mouseDown(QPointF point, QSizeF bounds)
{
    if (mHasClip) {
        const int hit = clipHitChannel(point, bounds);
        if (hit >= 0)
            mClipValues[std::size_t(hit)] = 0;
    }
    mDrawsMetersOnly = false;
}
