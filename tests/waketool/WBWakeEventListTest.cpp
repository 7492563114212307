// The event list's text form, and the emulated RTC that the tool's tests stand on.

#include "WBWakeEventList.h"
#include "WBRtcEmulator.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Compares the exact text as well as the round trip, so a change of format shows even if format()
// and parse() change together.
TEST(WakeEventListTest, TextFormKeepsEveryEventTheProgrammedAlarmAndTheIntent)
{
    WBWakeEventList list;
    // Added out of time order and with one event twice: the text below must be sorted by time and
    // still hold both equal events.
    ASSERT_TRUE(list.add({2000000100, 1000, "org.warblet.Warblet"}));
    ASSERT_TRUE(list.add({2000000050, 1001, "org.warblet.Warblet"}));
    ASSERT_TRUE(list.add({2000000100, 1000, "org.warblet.Warblet"}));
    list.setProgrammed(WBProgrammedAlarm{2000000050, 2000003650});
    list.setIntent(WBProgrammedAlarm{2000000020, 2000003620});
    const std::string text = list.format();
    EXPECT_EQ(text, "wakeplanner-events 1\n"
                    "alarm 2000000050 2000003650\n"
                    "intent 2000000020 2000003620\n"
                    "event 2000000050 1001 org.warblet.Warblet\n"
                    "event 2000000100 1000 org.warblet.Warblet\n"
                    "event 2000000100 1000 org.warblet.Warblet\n");
    const WBWakeEventList read = WBWakeEventList::parse(text);
    EXPECT_EQ(read.events(), list.events());
    EXPECT_EQ(read.programmed(), list.programmed());
    EXPECT_EQ(read.intent(), list.intent());
    EXPECT_EQ(read.format(), text);

    // An intent to clear the alarm, and a list written before intents were kept.
    list.setIntent(WBProgrammedAlarm{0, 0});
    // An intent of two zeros must come back as a value, distinct from having no intent at all.
    EXPECT_EQ(WBWakeEventList::parse(list.format()).intent(), (WBProgrammedAlarm{0, 0}));
    const WBWakeEventList older = WBWakeEventList::parse("wakeplanner-events 1\n"
                                                         "alarm 2000000050 2000003650\n");
    EXPECT_TRUE(older.programmed());
    EXPECT_FALSE(older.intent());
}

TEST(WakeEventListTest, DamagedLinesAreSkippedAndTheRestKept)
{
    using namespace std::string_literals;
    // Each damaged event line breaks one thing: a negative time, the largest 32-bit user number, a
    // slash in the tag, no tag, a field too many, a time beyond 64 bits, a plus sign. The s suffix
    // keeps the text going past the embedded zero byte, where a plain C string would end.
    const std::string text = "wakeplanner-events 1\n"
                             "alarm 12 x\n"
                             "intent -1 5\n"
                             "event 2000000100 1000 org.warblet.Warblet\n"
                             "event -5 1000 org.warblet.Warblet\n"
                             "event 2000000100 4294967295 org.warblet.Warblet\n"
                             "event 2000000100 1000 bad/tag\n"
                             "event 2000000100 1000\n"
                             "event 2000000100 1000 a b\n"
                             "event 99999999999999999999 1000 t\n"
                             "event +2000000100 1000 t\n"
                             "garbage\0line\n"
                             "event 2000000200 1000 org.warblet.Warblet"s; // no newline
    const WBWakeEventList list = WBWakeEventList::parse(text);
    ASSERT_EQ(list.events().size(), 2u);
    // The two times prove that reading went on past the damage to the last line, which has no
    // newline.
    EXPECT_EQ(list.events()[0].time, 2000000100);
    EXPECT_EQ(list.events()[1].time, 2000000200);
    EXPECT_FALSE(list.programmed());
    EXPECT_FALSE(list.intent());
}

// User 1000 has 100 events and keeps 64; the one event of user 1001 comes after that limit is
// reached and still counts, giving 65. The text has no header line, and its events are read all
// the same.
TEST(WakeEventListTest, AListOfTooManyEventsKeepsSixtyFourPerUser)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "event " + std::to_string(2000000000 + i) + " 1000 t\n";
    text += "event 2000000000 1001 t\n";
    const WBWakeEventList list = WBWakeEventList::parse(text);
    EXPECT_EQ(list.events().size(), 65u);
}

TEST(RtcEmulatorTest, FollowsTheKernelsWakealarmRules)
{
    std::int64_t clock = 1000;
    // The clock is captured by reference, so assigning to it later moves the RTC as well.
    WBRtcEmulator rtc([&] { return clock; });
    // The RTC now reads 1050 while the system clock reads 1000.
    rtc.state().offset = 50;
    // Starts with a value, so the check fails if readAlarm leaves its argument untouched.
    std::optional<std::int64_t> alarm = 1;
    ASSERT_TRUE(rtc.readAlarm(alarm));
    EXPECT_EQ(alarm, std::nullopt) << "nothing set reads as nothing";

    EXPECT_EQ(rtc.writeAlarm("1100"), 0);
    EXPECT_EQ(rtc.alarm(), 1100);
    EXPECT_EQ(rtc.writeAlarm("1200"), EBUSY) << "a future time while one is set";
    EXPECT_EQ(rtc.alarm(), 1100);
    EXPECT_EQ(rtc.writeAlarm("0"), 0) << "a time at or before the RTC clock clears it";
    EXPECT_EQ(rtc.alarm(), std::nullopt);
    // 1050 equals the RTC clock, so it clears. Judged by the system clock's 1000 it would be in
    // the future and set an alarm.
    EXPECT_EQ(rtc.writeAlarm("1050"), 0) << "the RTC clock, not the system clock, counts";
    EXPECT_EQ(rtc.alarm(), std::nullopt);

    EXPECT_EQ(rtc.writeAlarm("+=5"), EINVAL) << "moving an alarm that is not set";
    // 1050 + 30 gives 1080, with the trailing newline ignored; the "+=20" below then counts from
    // 1080, not from the clock.
    EXPECT_EQ(rtc.writeAlarm("+30\n"), 0);
    EXPECT_EQ(rtc.alarm(), 1080);
    EXPECT_EQ(rtc.writeAlarm("+=20"), 0);
    EXPECT_EQ(rtc.alarm(), 1100);
    // The refused texts leave the alarm at 1100, which the ringing below depends on.
    EXPECT_EQ(rtc.writeAlarm("12x"), EINVAL);
    EXPECT_EQ(rtc.writeAlarm(""), EINVAL);
    EXPECT_EQ(rtc.writeAlarm("99999999999999999999"), ERANGE);

    clock = 1050; // the RTC reaches 1100: the alarm rings and clears
    EXPECT_EQ(rtc.alarm(), std::nullopt);
    // 0x500 is 1280, later than the RTC's 1100. It is accepted without EBUSY only because the
    // alarm that rang no longer counts as set.
    EXPECT_EQ(rtc.writeAlarm("0x500"), 0) << "base 0 as kstrtos64 reads it";
    EXPECT_EQ(rtc.alarm(), 0x500);

    rtc.state().present = false;
    EXPECT_FALSE(rtc.readAlarm(alarm));
    // With an RTC present, "0" would succeed and clear the alarm; absence is reported before the
    // text is looked at.
    EXPECT_EQ(rtc.writeAlarm("0"), ENOENT);
}

} // namespace
