// A window's frame kept in the settings: its text, and where it is brought back on screen.

#include "WBWindowFrameAutosave.h"

#include <gtest/gtest.h>

namespace {

TEST(WBWindowFrameAutosave, ReadsAndWritesTheFrameString)
{
    EXPECT_EQ(WBWindowFrameAutosave::frameString(QRect(1, 2, 3, 4), QRect(0, 0, 1280, 1024)),
              "1 2 3 4 0 0 1280 1024");
    // Four numbers are x, y, width and height. A word that is not a number, a missing number or a
    // zero width gives no frame at all instead of a partly filled one.
    EXPECT_EQ(WBWindowFrameAutosave::frameFromString("10 20 300 400"), QRect(10, 20, 300, 400));
    EXPECT_FALSE(WBWindowFrameAutosave::frameFromString("10 20 x 400").has_value());
    EXPECT_FALSE(WBWindowFrameAutosave::frameFromString("10 20").has_value());
    EXPECT_FALSE(WBWindowFrameAutosave::frameFromString("10 20 0 400").has_value());
}

struct ReachCase
{
    // Becomes the test's suffix, so it must be unique and made of letters, digits or underscores.
    const char* name;
    QRect frame;
    // The order counts: a frame that touches no screen goes to the first.
    QList<QRect> screens;
    QRect expected;
};

class WBReachableFrame : public testing::TestWithParam<ReachCase>
{
};

TEST_P(WBReachableFrame, BringsBackOnlyWhatCannotBeReached)
{
    EXPECT_EQ(WBWindowFrameAutosave::reachableFrame(GetParam().frame, GetParam().screens),
              GetParam().expected);
}

const QRect kLeft(0, 0, 1280, 1024);
const QRect kRight(1280, 0, 1920, 1080);

// A frame that the screens together cover stays put, even across two of them. Otherwise it goes to
// the screen it overlaps most and is shifted inside: 1240 + 320 passes 1280, so x becomes 1280 -
// 320 = 960. Across and below both, the left screen holds 180 x 224 = 40320 of the frame and the
// right 140 x 280 = 39200, so the left one wins. A side longer than the screen starts at the
// screen's own edge, which keeps the top left corner visible. Without screens the frame is
// returned unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, WBReachableFrame,
    testing::Values(
        ReachCase{"OnScreen", {50, 70, 320, 332}, {kLeft}, {50, 70, 320, 332}},
        ReachCase{"FillsTheScreen", kLeft, {kLeft}, kLeft},
        ReachCase{"PartlyOffTheRightEdge", {1240, 70, 320, 332}, {kLeft}, {960, 70, 320, 332}},
        ReachCase{"BottomBelowTheScreen", {50, 900, 320, 332}, {kLeft}, {50, 692, 320, 332}},
        // Saved on a 1600x1000 screen, opened on a 1024x700 one.
        ReachCase{
            "FromALargerScreen", {699, 280, 852, 585}, {{0, 0, 1024, 700}}, {172, 115, 852, 585}},
        ReachCase{"BelowATopPanel", {50, 10, 320, 332}, {{0, 30, 1280, 994}}, {50, 30, 320, 332}},
        ReachCase{
            "OnASecondScreenThatIsGone", {1500, 100, 320, 332}, {kLeft}, {960, 100, 320, 332}},
        ReachCase{
            "OnTheSecondScreen", {1500, 100, 320, 332}, {kLeft, kRight}, {1500, 100, 320, 332}},
        ReachCase{
            "AcrossTwoScreens", {1100, 100, 320, 332}, {kLeft, kRight}, {1100, 100, 320, 332}},
        ReachCase{"AcrossTwoScreensAndBelowBoth",
                  {1100, 800, 320, 332},
                  {kLeft, kRight},
                  {960, 692, 320, 332}},
        ReachCase{"AboveEveryScreen", {50, -500, 320, 332}, {kLeft}, {50, 0, 320, 332}},
        ReachCase{"TitleAboveTheTopEdge", {50, -30, 320, 332}, {kLeft}, {50, 0, 320, 332}},
        ReachCase{"FarLeftMostlyOnTheRightScreen",
                  {-5000, 100, 320, 332},
                  {kRight, kLeft},
                  {1280, 100, 320, 332}},
        ReachCase{"OverlapsTheRightScreenMost",
                  {1200, -200, 320, 332},
                  {kLeft, kRight},
                  {1280, 0, 320, 332}},
        ReachCase{"LargerThanTheScreen", {3000, 3000, 2000, 2000}, {kLeft}, {0, 0, 2000, 2000}},
        ReachCase{"WiderThanTheScreen", {300, 100, 1500, 300}, {kLeft}, {0, 100, 1500, 300}},
        ReachCase{"TallerThanTheScreen", {1100, 200, 320, 1200}, {kLeft}, {960, 0, 320, 1200}},
        ReachCase{"NoScreens", {9000, 9000, 320, 332}, {}, {9000, 9000, 320, 332}}),
    [](const testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.name); });

} // namespace
