/*
 * Checks the arithmetic and state of the level meters without a widget. Each channel takes two
 * decibel values, average and peak, which dbamp turns into amplitudes and the model's scale turns
 * into clamped positions along the track. The channel count must be set before an update, since it
 * sizes the arrays and places the tracks. An update keeps the former positions for an incremental
 * redraw, and a peak over the top of the scale starts a clip state when the indicator is on.
 * Redraws then advance that state, and a click on the indicator resets it.
 */
#include "WBMeterModel.h"
#include "dbamp.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using Orientation = WBMeterModel::Orientation;
using ClipFill = WBMeterModel::ClipFill;

TEST(WBMeterModel, DbampIsTenToTheTwentiethOfTheDecibels)
{
    EXPECT_DOUBLE_EQ(dbamp(0.0), 1.0);
    EXPECT_DOUBLE_EQ(dbamp(-20.0), 0.1);
    EXPECT_DOUBLE_EQ(dbamp(20.0), 10.0);
    EXPECT_NEAR(dbamp(-6.0206), 0.5, 1e-5);
    // 10 to the power of -FLT_MAX / 20 underflows to exactly zero, so the lowest float works as
    // silence.
    EXPECT_EQ(dbamp(-FLT_MAX), 0.0);
}

TEST(WBMeterModel, NewModelHasTheDefaultScaleAndNoChannels)
{
    WBMeterModel model(Orientation::Horizontal);
    EXPECT_EQ(model.numChannels(), 0);
    EXPECT_EQ(model.minValue(), 0.0);
    EXPECT_EQ(model.maxValue(), 1.0);
    EXPECT_EQ(model.maxDB(), 0.0);
    // The decibel value of amplitude 0 is minus infinity, which matches the minimum of 0.0 above.
    EXPECT_TRUE(std::isinf(model.minDB()) && model.minDB() < 0);
    EXPECT_FALSE(model.drawsMetersOnly());
    EXPECT_FALSE(model.hasClipIndicator());
    // With no channels there are no values to read, so a null pointer is accepted and the update
    // still counts as done.
    EXPECT_TRUE(model.updateMeters(nullptr, 100, false));
    EXPECT_TRUE(model.meterValues().empty());
}

struct PositionCase
{
    float decibels;
    bool clip;
    float position; // along a track of length 100
    int clipState;
};

class WBMeterPositionTable : public testing::TestWithParam<PositionCase>
{
};

// On a track of 100 the position is 100 times the amplitude, clamped to 0 below and to 90 above
// with a clip indicator or 98 without. For example -20 dB gives 0.1 and so 10, while -0.5 dB gives
// about 94.4, which the indicator cuts to 90.
TEST_P(WBMeterPositionTable, DecibelsBecomeClampedPositions)
{
    const PositionCase& c = GetParam();
    WBMeterModel model(Orientation::Horizontal);
    model.setNumChannels(1, 16);
    model.setHasClipIndicator(c.clip);
    const float values[2] = {c.decibels, c.decibels};
    ASSERT_TRUE(model.updateMeters(values, 100, false));
    EXPECT_NEAR(model.meterValues()[0], c.position, 1e-3) << c.decibels;
    EXPECT_NEAR(model.meterValues()[1], c.position, 1e-3);
    EXPECT_EQ(model.clipValues()[0], c.clipState);
    EXPECT_TRUE(model.drawsMetersOnly());
}

// 0 dB reaches the top without exceeding it, so it is clamped but does not clip; 1 dB clips,
// provided there is an indicator. NAN must end at 0 without clipping, so that a bad sample cannot
// spoil the drawing.
INSTANTIATE_TEST_SUITE_P(
    Cases, WBMeterPositionTable,
    testing::Values(PositionCase{0.0f, true, 90.0f, 0}, PositionCase{0.0f, false, 98.0f, 0},
                    PositionCase{-6.0206f, true, 50.0f, 0}, PositionCase{-20.0f, false, 10.0f, 0},
                    PositionCase{-0.5f, true, 90.0f, 0}, PositionCase{-1.0f, false, 89.125f, 0},
                    PositionCase{-FLT_MAX, true, 0.0f, 0}, PositionCase{-FLT_MAX, false, 0.0f, 0},
                    PositionCase{1.0f, true, 90.0f, 1}, PositionCase{1.0f, false, 98.0f, 0},
                    PositionCase{NAN, true, 0.0f, 0}));

TEST(WBMeterModel, PositionsUseTheTruncatedLengthAndTheScale)
{
    WBMeterModel model(Orientation::Vertical);
    model.setNumChannels(2, 30);
    EXPECT_FLOAT_EQ(model.pixelForValueInSize(0.25, 99), 24.75f);
    // The decibel and amplitude ends are two views of one scale: setting either form moves the
    // other.
    EXPECT_TRUE(model.setMaxDB(-6.0206));
    EXPECT_NEAR(model.maxValue(), 0.5, 1e-5);
    EXPECT_TRUE(model.setMinValue(0.1));
    EXPECT_NEAR(model.minDB(), -20.0, 1e-9);
    const float values[4] = {-20.0f, -7.0f, -12.0f, 0.0f};
    model.setHasClipIndicator(true);
    // The length is truncated to 100 for scaling but not for the upper limit, which is 100.7 - 10
    // = 90.7. The scale spans 0.5 - 0.1 = 0.4, so -7 dB (about 0.447) lands near 86.7, and 0 dB
    // would land at 225 and is clamped.
    ASSERT_TRUE(model.updateMeters(values, 100.7, false));
    const double span = dbamp(-6.0206) - 0.1;
    EXPECT_NEAR(model.meterValues()[0], 0.0f, 1e-3);
    EXPECT_NEAR(model.meterValues()[1], 100.0 * (dbamp(-7.0) - 0.1) / span, 1e-2);
    EXPECT_NEAR(model.meterValues()[2], 100.0 * (dbamp(-12.0) - 0.1) / span, 1e-2);
    EXPECT_NEAR(model.meterValues()[3], 90.7f, 1e-3); // over the top, clamped to length - 10
    EXPECT_EQ(model.clipValues()[0], 0);
    EXPECT_EQ(model.clipValues()[1], 1); // channel 1's peak is over the top of the scale
}

TEST(WBMeterModel, ScaleWithEqualEndsShowsAnEmptyMeter)
{
    WBMeterModel model(Orientation::Horizontal);
    model.setNumChannels(1, 16);
    // Both ends are now 0, so the span to divide by is zero. The result must be an empty meter,
    // not infinity or a full bar, although the amplitude is 1.
    model.setMaxValue(0.0);
    const float values[2] = {0.0f, 0.0f};
    model.updateMeters(values, 100, false);
    EXPECT_EQ(model.meterValues()[0], 0.0f);
}

TEST(WBMeterModel, OldPositionsAreKeptForTheIncrementalRedraw)
{
    WBMeterModel model(Orientation::Horizontal);
    model.setNumChannels(1, 16);
    const float first[2] = {-20.0f, -6.0206f};
    const float second[2] = {-6.0206f, 0.0f};
    model.updateMeters(first, 100, false);
    model.updateMeters(second, 100, false);
    // The second update moves the first one's positions, 10 and 50, into the old set before it
    // writes the new ones. The new peak, 100, is held at 98.
    EXPECT_NEAR(model.oldMeterValues()[0], 10.0f, 1e-3);
    EXPECT_NEAR(model.oldMeterValues()[1], 50.0f, 1e-3);
    EXPECT_NEAR(model.meterValues()[0], 50.0f, 1e-3);
    EXPECT_NEAR(model.meterValues()[1], 98.0f, 1e-3);
}

TEST(WBMeterModel, UpdateDuringLiveResizeIsDropped)
{
    WBMeterModel model(Orientation::Horizontal);
    model.setNumChannels(1, 16);
    const float values[2] = {0.0f, 0.0f};
    // The last argument says that a live resize is going on. The update returns false and leaves
    // both the positions and the redraw mode as they were.
    EXPECT_FALSE(model.updateMeters(values, 100, true));
    EXPECT_EQ(model.meterValues()[0], 0.0f);
    EXPECT_FALSE(model.drawsMetersOnly());
}

TEST(WBMeterModel, SettingTheSameValueAgainChangesNothing)
{
    WBMeterModel model(Orientation::Horizontal);
    EXPECT_TRUE(model.setNumChannels(2, 40));
    // Clears the redraw request, so that the check further down can show that none of the repeated
    // settings raised it again.
    model.setDirty(false);
    EXPECT_FALSE(model.setNumChannels(2, 40));
    EXPECT_FALSE(model.setHasClipIndicator(false));
    EXPECT_FALSE(model.setMaxDB(0.0));
    EXPECT_FALSE(model.setMaxValue(1.0));
    EXPECT_FALSE(model.setMinValue(0.0));
    EXPECT_TRUE(model.drawsMetersOnly()); // no full redraw was asked for
    EXPECT_TRUE(model.setHasClipIndicator(true));
    EXPECT_FALSE(model.drawsMetersOnly());
}

TEST(WBMeterModel, ChannelCountPlacesTheTracksAndClearsClipStates)
{
    WBMeterModel model(Orientation::Horizontal);
    model.setHasClipIndicator(true);
    model.setNumChannels(1, 16);
    EXPECT_EQ(model.firstTrackOffset(), 2.0f); // floor((16 - 11) / 2)
    const float values[2] = {3.0f, 3.0f};
    model.updateMeters(values, 100, false);
    ASSERT_EQ(model.clipValues()[0], 1);
    // A new channel count drops the clip state of 1 set just before and sizes the positions to two
    // per channel, here 6.
    model.setNumChannels(3, 50);
    EXPECT_EQ(model.firstTrackOffset(), 5.0f); // floor((50 - 39) / 2)
    EXPECT_EQ(model.clipValues(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(model.meterValues().size(), 6u);
    // Tracks are 11 wide and start 14 apart, so track 2 begins 28 past the first; the half is
    // added to the offset. Three tracks take 2 * 14 + 11 = 39.
    EXPECT_FLOAT_EQ(model.trackEdge(2), 5.0f + 0.5f + 28.0f);
    model.setNumChannels(2, 10);
    // -7.5 must round down to -8; a plain conversion to int would give -7.
    EXPECT_EQ(model.firstTrackOffset(), -8.0f); // floor((10 - 25) / 2): tracks wider than the view
}

TEST(WBMeterModel, ClipStatesCountRedrawsFromRedToDarkRed)
{
    WBMeterModel model(Orientation::Horizontal);
    model.setHasClipIndicator(true);
    model.setNumChannels(1, 16);
    // The average stays below the top; the peak of 0.5 dB alone is enough to clip.
    const float over[2] = {-3.0f, 0.5f};
    model.updateMeters(over, 100, false);
    ASSERT_EQ(model.clipValues()[0], 1);
    // state before each incremental redraw -> fill drawn, state after
    EXPECT_EQ(model.advanceClipState(0), ClipFill::Red);
    EXPECT_EQ(model.clipValues()[0], 2);
    // Red was painted on the step from 1 to 2 and is still on screen, so these eight redraws just
    // count. The tenth redraw paints dark red, and state 11 then holds without further painting.
    for (int state = 2; state <= 9; ++state) {
        EXPECT_EQ(model.advanceClipState(0), ClipFill::None);
        EXPECT_EQ(model.clipValues()[0], state + 1);
    }
    EXPECT_EQ(model.advanceClipState(0), ClipFill::DarkRed);
    EXPECT_EQ(model.clipValues()[0], 11);
    EXPECT_EQ(model.advanceClipState(0), ClipFill::None);
    EXPECT_EQ(model.clipValues()[0], 11);
    // Clipping again returns to 1.
    model.updateMeters(over, 100, false);
    EXPECT_EQ(model.clipValues()[0], 1);
}

TEST(WBMeterModel, FullRedrawShowsClipStatesOneToNineRedThenDarkRed)
{
    // Indexed by state, 0 to 11. A full redraw wipes what was painted before, so it needs a fill
    // in the states where the incremental redraw paints nothing.
    const ClipFill expected[] = {ClipFill::None, ClipFill::Red,     ClipFill::Red,
                                 ClipFill::Red,  ClipFill::Red,     ClipFill::Red,
                                 ClipFill::Red,  ClipFill::Red,     ClipFill::Red,
                                 ClipFill::Red,  ClipFill::DarkRed, ClipFill::DarkRed};
    for (int state = 0; state < 12; ++state)
        EXPECT_EQ(WBMeterModel::fullRedrawClipFill(state), expected[state]) << state;
}

// One click in view coordinates and the channel whose indicator it should hit, or -1 for none.
struct HitCase
{
    Orientation orientation;
    double x;
    double y;
    int channel;
};

class WBMeterHitTable : public testing::TestWithParam<HitCase>
{
};

// Two channels in a 100 x 40 view: horizontal tracks start at floor((40 - 25) / 2) = 7, so the
// edges a are 7.5 and 21.5; vertical ones at floor((100 - 25) / 2) = 37: a = 37.5 and 51.5.
TEST_P(WBMeterHitTable, ClickHitsTheClipIndicatorArea)
{
    const HitCase& c = GetParam();
    WBMeterModel model(c.orientation);
    const QSizeF bounds(100, 40);
    // The model is given the extent across the tracks: the height for horizontal meters, the width
    // for vertical ones.
    model.setNumChannels(2, c.orientation == Orientation::Horizontal ? 40 : 100);
    EXPECT_EQ(model.clipHitChannel(QPointF(c.x, c.y), bounds), c.channel) << c.x << "," << c.y;
}

// The cases sit on both sides of the borders. Across the tracks an area runs from a + 0.5 up to,
// but not including, a + 9.5: for a = 7.5 that is 8 to 17, so 16.9 hits and 17 misses. Along the
// track a horizontal hit starts at 91, and a vertical one lies from 31 to just under 37.
INSTANTIATE_TEST_SUITE_P(
    Cases, WBMeterHitTable,
    testing::Values(
        HitCase{Orientation::Horizontal, 91, 8, 0}, HitCase{Orientation::Horizontal, 99.9, 16.9, 0},
        HitCase{Orientation::Horizontal, 90.9, 8, -1}, HitCase{Orientation::Horizontal, 95, 17, -1},
        HitCase{Orientation::Horizontal, 95, 7.9, -1}, HitCase{Orientation::Horizontal, 95, 22, 1},
        HitCase{Orientation::Horizontal, 95, 30.9, 1}, HitCase{Orientation::Horizontal, 50, 22, -1},
        HitCase{Orientation::Vertical, 38, 31, 0}, HitCase{Orientation::Vertical, 46.9, 36.9, 0},
        HitCase{Orientation::Vertical, 38, 37, -1}, HitCase{Orientation::Vertical, 38, 30.9, -1},
        HitCase{Orientation::Vertical, 52, 35, 1}, HitCase{Orientation::Vertical, 60.9, 31, 1},
        HitCase{Orientation::Vertical, 61, 31, -1}));

TEST(WBMeterModel, ClickResetsOnlyTheHitChannelAndAlwaysAsksForAFullRedraw)
{
    WBMeterModel model(Orientation::Horizontal);
    model.setHasClipIndicator(true);
    model.setNumChannels(2, 40);
    const float over[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    model.updateMeters(over, 100, false);
    // This click misses both indicators: the clip states stay, yet the next redraw becomes a full
    // one.
    model.mouseDown(QPointF(10, 10), QSizeF(100, 40));
    EXPECT_EQ(model.clipValues(), (std::vector<int>{1, 1}));
    EXPECT_FALSE(model.drawsMetersOnly());
    // 25 lies within channel 1's range of 22 to 31, so channel 0 keeps its state.
    model.mouseDown(QPointF(95, 25), QSizeF(100, 40));
    EXPECT_EQ(model.clipValues(), (std::vector<int>{1, 0}));

    WBMeterModel plain(Orientation::Horizontal);
    plain.setNumChannels(1, 16);
    plain.updateMeters(over, 100, false);
    // Even without an indicator, a click where one would be asks for a full redraw.
    plain.mouseDown(QPointF(95, 8), QSizeF(100, 16));
    EXPECT_FALSE(plain.drawsMetersOnly());
}
