// The window's rules apart from its widgets: what each state shows and enables.

#include "WBRecordWindowState.h"

#include <gtest/gtest.h>

namespace {

// Checks the recorder window's rules as plain values, with no window, engine or sound. Two tables
// pair a state with its expected answers: one compares the fields of look(), the other the result
// of validateSelector(). The states come from make() and fresh(), and a plain test between the
// tables covers how image names are formed.
struct LookCase
{
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // characters gtest accepts there, such as letters and digits.
    const char* name;
    WBRecordWindowState state;
    const char* recordGroup;
    const char* playGroup;
    const char* recordItem;
    const char* playItem;
    bool levelBar;
};

// Takes four adjacent bools, so a swapped pair still compiles; the order is recording, paused,
// take present, take playing.
WBRecordWindowState make(bool recording, bool paused, bool hasTake, bool playing)
{
    WBRecordWindowState state;
    state.recording = recording;
    state.paused = paused;
    state.hasTake = hasTake;
    state.takePlaying = playing;
    // Derived so that a first recording counts before any take exists: make(true, false, false,
    // false) gives true, while four false arguments give false.
    state.hasRecording = recording || hasTake;
    return state;
}

class WBRecordWindowLook : public testing::TestWithParam<LookCase>
{
};

TEST_P(WBRecordWindowLook, ButtonsTitlesAndWell)
{
    const LookCase& c = GetParam();
    const WBRecordWindowState::Look look = c.state.look();
    EXPECT_EQ(look.recordGroup, QString::fromLatin1(c.recordGroup));
    EXPECT_EQ(look.playGroup, QString::fromLatin1(c.playGroup));
    EXPECT_EQ(look.recordItemTitle, QString::fromLatin1(c.recordItem));
    EXPECT_EQ(look.playItemTitle, QString::fromLatin1(c.playItem));
    EXPECT_EQ(look.showsLevelBar, c.levelBar);
}

// RecordingFirst and RecordingAgain differ only in hasTake and expect the same look, so a running
// recording outranks an earlier take. Paused changes just the play item's title from there. The
// level bar is expected off only in the two rows that have a take and are not recording.
INSTANTIATE_TEST_SUITE_P(
    States, WBRecordWindowLook,
    testing::Values(LookCase{"Empty", make(false, false, false, false), "record", "play",
                             "Start Recording", "Play", true},
                    LookCase{"RecordingFirst", make(true, false, false, false), "stop", "pause",
                             "Stop Recording", "Pause Recording", true},
                    LookCase{"RecordingAgain", make(true, false, true, false), "stop", "pause",
                             "Stop Recording", "Pause Recording", true},
                    LookCase{"Paused", make(true, true, true, false), "stop", "pause",
                             "Stop Recording", "Unpause Recording", true},
                    LookCase{"Ready", make(false, false, true, false), "record", "play",
                             "Start Recording", "Play", false},
                    LookCase{"Playing", make(false, false, true, true), "", "pause",
                             "Start Recording", "Pause Playback", false}),
    [](const testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

// The flag picks the suffix, _n for true and _i for false, but "record" keeps _n even when it is
// false.
TEST(WBRecordWindowImages, InactiveVariantExceptForRecord)
{
    EXPECT_EQ(WBRecordWindowState::imageName("stop", true), "stop_n");
    EXPECT_EQ(WBRecordWindowState::imageName("stop", false), "stop_i");
    EXPECT_EQ(WBRecordWindowState::imageName("pause", false), "pause_i");
    EXPECT_EQ(WBRecordWindowState::imageName("play", false), "play_i");
    EXPECT_EQ(WBRecordWindowState::imageName("record", false), "record_n");
    EXPECT_EQ(WBRecordWindowState::pressedImageName("record"), "record_p");
}

struct ValidationCase
{
    const char* selector;
    WBRecordWindowState state;
    // Three answers are possible: enabled, disabled, or nullopt when the state has no rule for the
    // selector, as the quitApplication row expects.
    std::optional<bool> enabled;
};

class WBRecordWindowValidation : public testing::TestWithParam<ValidationCase>
{
};

TEST_P(WBRecordWindowValidation, Enabled)
{
    const ValidationCase& c = GetParam();
    // An empty optional equals only another empty one, so answering false for quitApplication
    // would fail. The selector is printed because this table's tests are named by index alone.
    EXPECT_EQ(c.state.validateSelector(QString::fromLatin1(c.selector)), c.enabled) << c.selector;
}

// Default-constructed instead of built by make(), so the rows using it also depend on the struct's
// own initial values.
WBRecordWindowState fresh()
{
    return WBRecordWindowState{};
}

// Rows for one selector vary the state around its rule: selectEffect is refused only while a take
// plays, and save is allowed during a first recording, when hasTake is still false but
// hasRecording is true.
INSTANTIATE_TEST_SUITE_P(
    Table, WBRecordWindowValidation,
    testing::Values(ValidationCase{"selectEffect", fresh(), true},
                    ValidationCase{"selectEffect", make(false, false, true, false), true},
                    ValidationCase{"selectEffect", make(false, false, true, true), false},
                    ValidationCase{"selectEffect", make(true, false, true, false), true},
                    ValidationCase{"save", fresh(), false},
                    ValidationCase{"save", make(true, false, false, false), true},
                    ValidationCase{"performCurrentAction", fresh(), false},
                    ValidationCase{"performCurrentAction", make(false, false, true, false), true},
                    ValidationCase{"firstButtonPressed", fresh(), true},
                    ValidationCase{"firstButtonPressed", make(true, true, true, false), true},
                    ValidationCase{"secondButtonPressed", fresh(), false},
                    ValidationCase{"secondButtonPressed", make(true, false, false, false), true},
                    ValidationCase{"secondButtonPressed", make(false, false, true, false), true},
                    ValidationCase{"quitApplication", make(true, false, true, false),
                                   std::nullopt}));

} // namespace
