// Random argument lists and damaged event lists fed to the tool's logic. The generator is
// seeded, so a failure repeats; each failure names its seed and round.

#include "WBFakeWakeSystem.h"
#include "WBWakeEventList.h"
#include "WBWakeStatus.h"
#include "WBWakeTestFolder.h"
#include "WBWakeplanner.h"

#include <gtest/gtest.h>

#include <getopt.h>
#include <random>
#include <set>
#include <sys/stat.h>

namespace {

constexpr const char* kTag = "org.warblet.Warblet";
const std::set<int> kStatuses = {
    kWBWakeOK,           kWBWakeNotOwnedByRoot, kWBWakeBadArguments,     kWBWakeScheduleFailed,
    kWBWakeCancelFailed, kWBWakeBadFolder,      kWBWakeCannotReadSelf,   kWBWakeCannotWriteTarget,
    kWBWakeNoRootRights, kWBWakeCannotSetMode,  kWBWakeCannotExamineSelf};

// Runs the tool's logic inside the test process on a fake system whose state lies in a temporary
// folder. Each test seeds the generator, then repeats the same round: vary the system, run a
// command, check the status and the list left on disk. The system and its files last for the whole
// test, so a round starts from what the earlier ones left.
class WakeplannerHostileInputEmulatedRtcTest : public testing::Test
{
protected:
    WakeplannerHostileInputEmulatedRtcTest() : system(folder.file("state"))
    {
        // Keeps getopt from printing a message for each bad option in thousands of rounds.
        opterr = 0;
        home = folder.file("home");
        WBWakeTestFiles::makeFolders(home + "/.local/share/Warblet");
        // User 1000 gets the ids of the process running the tests, so the folders just made belong
        // to that account. The fixture adds no account for 1001, the other caller varyTheSystem
        // picks.
        system.accounts[1000] = WBWakeAccount{::geteuid(), ::getegid(), home};
    }

    std::string pick(std::initializer_list<const char*> choices)
    {
        // Both bounds are included, hence the minus one; an empty list would wrap it round.
        std::uniform_int_distribution<std::size_t> which(0, choices.size() - 1);
        return *(choices.begin() + which(random));
    }
    std::string randomBytes(std::size_t length)
    {
        // Zero is left out because it would end the argument early once it is passed as a C
        // string.
        std::uniform_int_distribution<int> byte(1, 255);
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += char(byte(random));
        return text;
    }
    std::string randomNumber()
    {
        std::uniform_int_distribution<std::int64_t> ahead(-100000, 100000);
        // The options count seconds from 978307200, the clock from zero: a clock of 978307260 and
        // 40 seconds ahead give 100. The range reaches 100000 seconds to either side, so past and
        // future times both come up.
        const std::int64_t soon = system.clock - 978307200 + ahead(random);
        switch (std::uniform_int_distribution<int>(0, 3)(random)) {
        case 0:
            return std::to_string(soon);
        case 1:
            return std::to_string(soon) + "." + std::to_string(random() % 1000);
        case 2:
            return pick({"nan", "-inf", "inf", "1e308", "-1e308", "0x7fffffffffffffff", "-0",
                         "1e-320", "99999999999999999999999", " 12", "+5", "", "abc"});
        default:
            return randomBytes(random() % 12);
        }
    }
    std::string randomArgument()
    {
        switch (std::uniform_int_distribution<int>(0, 6)(random)) {
        case 0:
            return pick({"-s", "-d", "-i"}) + randomNumber();
        case 1:
            return pick({"-x", "-", "--", "-z", "-xx", "-xs", "-sx", "-is", "-i", "-s", "-d"});
        case 2:
            return randomNumber();
        case 3:
            return "-i" + pick({"", "/", "//", "/tmp", "relative", "/..", "/./."}) +
                   (random() % 2 ? home + "/.local/share" : randomBytes(random() % 8));
        case 4:
            // Lengths of 250 to 259 fall on both sides of the longest accepted argument, 255
            // bytes.
            return randomBytes(250 + random() % 10);
        case 5:
            return "-" + randomBytes(1 + random() % 6);
        default:
            return randomBytes(random() % 40);
        }
    }
    int runRandomCommand()
    {
        std::vector<std::string> arguments;
        const int count = std::uniform_int_distribution<int>(0, 4)(random);
        // One run in eight gets a program name around the length limit in place of the usual one.
        arguments.push_back(random() % 8 ? "wakeplanner" : randomBytes(250 + random() % 10));
        for (int i = 0; i < count; ++i)
            arguments.push_back(randomArgument());
        // The pointers are taken only after the last argument is added, since a growing vector
        // moves its strings.
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        return WBWakeplanner::run(int(arguments.size()), argv.data(), system, kTag);
    }
    // The list on disk, when there is one, reads back to the same text.
    ::testing::AssertionResult listIsWellFormed() const
    {
        const std::string path = folder.file("state/events");
        if (!WBWakeTestFiles::exists(path))
            return ::testing::AssertionSuccess();
        const std::string text = WBWakeTestFiles::read(path);
        // Whatever parse drops or format writes differently shows up as a difference between the
        // two texts.
        if (WBWakeEventList::parse(text).format() != text)
            return ::testing::AssertionFailure() << "list not well formed:\n" << text;
        return ::testing::AssertionSuccess();
    }
    void varyTheSystem()
    {
        // The clock only moves forward, by up to 3000 seconds, so events scheduled in earlier
        // rounds fall into the past.
        if (random() % 10 == 0)
            system.clock += std::uniform_int_distribution<int>(0, 3000)(random);
        system.ruid = random() % 4 ? 1000 : 1001;
        system.euid = 0;
        if (random() % 10 == 0) {
            system.ruid = 0; // the authorized install run
            system.authorizing = 1000;
        } else {
            system.authorizing.reset();
        }
        if (random() % 20 == 0) // another program sets or clears the alarm
            system.rtcEmulator.writeAlarm(random() % 2 ? "0"
                                                       : "+" + std::to_string(random() % 500));
        // Drawn anew in each round, so an RTC that is missing in one round is usually back in the
        // next.
        system.rtcEmulator.state().present = random() % 30 != 0;
    }

    // The folder must stay declared before the system, whose constructor argument is a path inside
    // it.
    WBWakeTestFolder folder;
    WBFakeWakeSystem system;
    std::string home;
    std::mt19937_64 random;
};

TEST_F(WakeplannerHostileInputEmulatedRtcTest, RandomArgumentListsGiveOnlyKnownStatuses)
{
    constexpr std::uint64_t kSeed = 20240611;
    random.seed(kSeed);
    // Counts each status, so that the check after the loop fails if the random commands stop
    // reaching one of the listed outcomes.
    std::map<int, int> seen;
    for (int round = 0; round < 4000; ++round) {
        varyTheSystem();
        const int status = runRandomCommand();
        ++seen[status];
        ASSERT_TRUE(kStatuses.count(status))
            << "status " << status << " seed " << kSeed << " round " << round;
        ASSERT_TRUE(listIsWellFormed()) << "seed " << kSeed << " round " << round;
    }
    // The generator reaches the tool's work, not only its argument checks.
    for (int status : {kWBWakeOK, kWBWakeBadArguments, kWBWakeScheduleFailed, kWBWakeCancelFailed,
                       kWBWakeBadFolder, kWBWakeNoRootRights})
        EXPECT_GT(seen[status], 0) << status;
}

TEST_F(WakeplannerHostileInputEmulatedRtcTest, DamagedListsAreReadAndReplacedByWellFormedOnes)
{
    constexpr std::uint64_t kSeed = 977;
    random.seed(kSeed);
    // The damaged list is written before the tool has run once, so the test makes the state folder
    // itself.
    ASSERT_EQ(::mkdir(folder.file("state").c_str(), 0700), 0);
    for (int round = 0; round < 1500; ++round) {
        WBWakeEventList list;
        // Times lie 0 to 4999 seconds ahead for users 1000 to 1002, and about one event in five
        // carries another program's tag.
        for (int i = 0; i < 20; ++i)
            list.add({system.clock + std::int64_t(random() % 5000), uid_t(1000 + random() % 3),
                      random() % 5 ? kTag : "org.example.Other"});
        // The recorded alarm need not match any event in the list or what the emulator holds.
        list.setProgrammed(WBProgrammedAlarm{system.clock + 10, system.rtcEmulator.rtcNow() + 10});
        std::string text = list.format();
        const int damage = std::uniform_int_distribution<int>(1, 20)(random);
        for (int i = 0; i < damage; ++i) {
            // The position may equal the length, which is valid for resize and insert but not for
            // overwriting a byte, hence the check below. The added one also keeps the divisor
            // above zero once the text has been cut to nothing.
            const std::size_t at = random() % (text.size() + 1);
            switch (random() % 5) {
            case 0:
                if (at < text.size())
                    text[at] = char(random() % 256);
                break;
            case 1:
                text.resize(at);
                break;
            case 2:
                text.insert(at, randomBytes(random() % 30));
                break;
            case 3:
                // Repeats one digit up to 4999 times, which can turn a number into one far too
                // long for any integer type.
                text.insert(at, std::string(random() % 5000, char('0' + random() % 10)));
                break;
            default:
                // substr stops at the end of the text and returns a copy, so inserting it into the
                // same text is sound.
                text.insert(at, text.substr(at, random() % 200));
                break;
            }
        }
        WBWakeTestFiles::write(folder.file("state/events"), text);

        varyTheSystem();
        // Overrides the caller that varyTheSystem picked; the changes to the clock and the RTC
        // stay.
        system.ruid = 1000;
        std::string option = pick({"-s", "-d", "-x"});
        // The time is 100 to 299 seconds ahead of the clock after it was varied, so "-s" never
        // asks for a past event.
        if (option != "-x")
            option += std::to_string(system.clock + 100 + random() % 200 - 978307200);
        std::string path = "wakeplanner";
        char* argv[] = {path.data(), const_cast<char*>(option.c_str()), nullptr};
        const int status = WBWakeplanner::run(2, argv, system, kTag);
        ASSERT_TRUE(kStatuses.count(status))
            << "status " << status << " seed " << kSeed << " round " << round;
        ASSERT_TRUE(listIsWellFormed()) << "seed " << kSeed << " round " << round;
        const WBWakeEventList after =
            WBWakeEventList::parse(WBWakeTestFiles::read(folder.file("state/events")));
        // Checked whatever the status was, and strictly: an event at exactly the clock's time
        // counts as past too.
        for (const WBWakeEvent& event : after.events())
            ASSERT_GT(event.time, system.clock) << "a past event was kept, round " << round;
    }
}

} // namespace
