#pragma once

#include <QPointF>
#include <QSizeF>

#include <limits>
#include <vector>

// The state of a level meter: scale, per-channel positions along the track, clip states and the
// redraw mode, with the hit areas of the clip indicators. Setters answer whether anything
// changed, so the view requests a redraw only then.
class WBMeterModel
{
public:
    enum class Orientation
    {
        Vertical,
        Horizontal
    };
    enum class ClipFill
    {
        None,
        Red,
        DarkRed
    };

    static constexpr float kTrackPitch = 14.0f;
    static constexpr float kClipLength = 8.0f;

    explicit WBMeterModel(Orientation orientation) : mOrientation(orientation) {}

    Orientation orientation() const { return mOrientation; }

    int numChannels() const { return mNumChannels; }
    // crossSize: the bounds' size across the tracks, which places the first track.
    bool setNumChannels(int count, double crossSize);

    bool hasClipIndicator() const { return mHasClip; }
    bool setHasClipIndicator(bool hasClip);
    // C of the drawing: the room the clip indicator takes at the end of each track.
    float clipRoom() const { return mHasClip ? kClipLength : 0.0f; }

    double minDB() const { return mMinDB; }
    double maxDB() const { return mMaxDB; }
    double minValue() const { return mMinValue; }
    double maxValue() const { return mMaxValue; }
    bool setMinDB(double dB);
    bool setMaxDB(double dB);
    bool setMinValue(double value);
    bool setMaxValue(double value);

    // size x (value - min) / (max - min), not clamped; 0 for a scale whose ends are equal.
    float pixelForValueInSize(double value, int size) const;

    // Takes 2 x numChannels decibel values (average then peak of each channel) and the track
    // length; false when dropped because the window is being resized.
    bool updateMeters(const float* decibels, double length, bool inLiveResize);

    bool drawsMetersOnly() const { return mDrawsMetersOnly; }
    void setDirty(bool dirty) { mDrawsMetersOnly = !dirty; }

    // Clip state transition of an incremental redraw and what it paints.
    ClipFill advanceClipState(int channel);
    // How a full redraw paints the indicator of the state.
    static ClipFill fullRedrawClipFill(int state);

    // The channel whose clip indicator holds the point (in the view's own coordinates), or -1.
    int clipHitChannel(QPointF point, QSizeF bounds) const;
    // A click: resets the clip state of the indicator hit (with the indicator on), and asks
    // for a full redraw in every case.
    void mouseDown(QPointF point, QSizeF bounds);

    float firstTrackOffset() const { return mFirstTrackOffset; }
    // The cross coordinate of channel i's track's first edge.
    float trackEdge(int channel) const { return mFirstTrackOffset + 0.5f + kTrackPitch * channel; }

    const std::vector<float>& meterValues() const { return mMeterValues; }
    const std::vector<float>& oldMeterValues() const { return mOldMeterValues; }
    const std::vector<int>& clipValues() const { return mClipValues; }

private:
    Orientation mOrientation;
    int mNumChannels = 0;
    double mMinDB = -std::numeric_limits<double>::infinity();
    double mMaxDB = 0.0;
    double mMinValue = 0.0;
    double mMaxValue = 1.0;
    std::vector<float> mMeterValues;
    std::vector<float> mOldMeterValues;
    std::vector<int> mClipValues;
    float mFirstTrackOffset = 0.0f;
    bool mDrawsMetersOnly = false;
    bool mHasClip = false;
};
