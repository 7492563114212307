// The scripting commands: each one that acts completes the launch first, then goes where the
// program's own control would; only the maker's support URL opens the support form.

#include "WBScriptingCommands.h"
#include "WBCurrentRecording.h"
#include "WBNotificationCenter.h"
#include "WBQuitPath.h"
#include "WBTestHome.h"
#include "WBTestLibrary.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// The callbacks and the quit notification write to one list, so a test can compare their order as
// well as their number. The order of the members matters: the quit path is built on the library,
// and the commands on the quit path and the current recording, so each is declared after what it
// uses and destroyed before it.
class WBScriptingCommandsTest : public testing::Test
{
protected:
    WBScriptingCommandsTest()
    {
        // The notification is how a test sees that the quit path was taken. Members are built
        // before this body runs, so the list exists when the handler is added.
        WBNotificationCenter::defaultCenter().addObserver(
            &observer, QString::fromLatin1(kWBApplicationWillTerminateNotification), nullptr,
            [this](const WBNotification&) { events << QStringLiteral("quit asked"); });
    }
    ~WBScriptingCommandsTest() override
    {
        // The default centre outlives the fixture and the handler captures this, so a handler left
        // behind would write to a destroyed list in a later test.
        WBNotificationCenter::defaultCenter().removeObserver(&observer);
    }

    WBTestHome home;
    std::unique_ptr<WBLibrary> library = WBMakeTestLibrary();
    WBQuitPath quit{{*library, {}, {}}};
    WBCurrentRecording current{QStringLiteral("/sounds/alarm.oga")};
    QObject observer;
    QStringList events;
    // The last entry, which tells what holds the launch, is left out here; the refusal test gives
    // one to its own object.
    WBScriptingCommands commands{
        {[this] { events << QStringLiteral("complete"); },
         [this] { events << QStringLiteral("record"); },
         [this] { events << QStringLiteral("play"); },
         [this] { events << QStringLiteral("open recorder"); },
         [this](const QString& recipient) { events << QStringLiteral("support ") + recipient; },
         quit, current}};
};

// One row of the table. The events are the full expected list, so one event too many fails just as
// a missing one does.
struct Command
{
    const char* name;
    std::function<void(WBScriptingTarget&)> call;
    QStringList events;
};

class WBScriptingCommandTable : public WBScriptingCommandsTest,
                                public testing::WithParamInterface<Command>
{
};

TEST_P(WBScriptingCommandTable, CompletesTheLaunchFirstThenActs)
{
    // The row sees the commands as a WBScriptingTarget, so the call goes through that interface.
    GetParam().call(commands);
    EXPECT_EQ(events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, WBScriptingCommandTable,
    testing::Values(
        Command{"StartOrStopRecording",
                [](WBScriptingTarget& t) { t.startStopRecording(); },
                {"complete", "record"}},
        Command{"PlayOrPause", [](WBScriptingTarget& t) { t.playOrPause(); }, {"complete", "play"}},
        Command{"Activate",
                [](WBScriptingTarget& t) { t.openRecorderWindow(); },
                {"complete", "open recorder"}},
        Command{"SupportURL",
                [](WBScriptingTarget& t) {
                    t.handleGetURL(QStringLiteral("warblet-support://support@warblet.org"));
                },
                {"complete", "support support@warblet.org"}},
        Command{"SupportURLOfAnotherMailbox",
                [](WBScriptingTarget& t) {
                    // The scheme is right but the mailbox is another, so the form stays closed;
                    // the launch is completed all the same.
                    t.handleGetURL(QStringLiteral("warblet-support://ann@example.com"));
                },
                {"complete"}},
        Command{"OtherScheme",
                [](WBScriptingTarget& t) {
                    // Here the mailbox is right and the scheme is not: both have to match.
                    t.handleGetURL(QStringLiteral("https://support@warblet.org"));
                },
                {"complete"}}),
    [](const testing::TestParamInfo<Command>& info) { return info.param.name; });

TEST_F(WBScriptingCommandsTest, WhileTheLaunchHoldsThemTheyAreRefusedSayingWhy)
{
    // Three states are told apart: no value means nothing holds the launch, a title names the
    // window it waits for, and an empty title means it is held without a window to name.
    std::optional<QString> heldBy;
    WBScriptingCommands held{
        {[] {}, [] {}, [] {}, [] {}, [](const QString&) {}, quit, current, [&] { return heldBy; }}};
    EXPECT_EQ(held.refusal(), QString());
    heldBy = QStringLiteral("Crash Report");
    EXPECT_EQ(held.refusal(), QStringLiteral("Warblet is launching and waits for its \u201cCrash "
                                             "Report\u201d window. Close that window, then try "
                                             "again."));
    // This is a value holding an empty string, not the absence of one, so the answer is still a
    // refusal.
    heldBy = QString();
    EXPECT_EQ(held.refusal(),
              QStringLiteral("Warblet is launching. Try again once its launch is over."));
    // Without a launch to ask, nothing is refused.
    EXPECT_EQ(commands.refusal(), QString());
}

TEST_F(WBScriptingCommandsTest, QuitGoesThroughTheQuitPathAndTheFileIsTheCurrentOne)
{
    commands.setSkipReminderExistsMsg(true);
    // Reading the flag from the quit path itself shows that the command passed it on.
    EXPECT_TRUE(quit.skipReminderExistsMsg());
    commands.quitApplication();
    // The list has no "complete" in it: quitting does not finish the launch first.
    EXPECT_EQ(events, QStringList{QStringLiteral("quit asked")});

    EXPECT_EQ(commands.currentFilepath(), QStringLiteral("/sounds/alarm.oga"));
    // A change made after the commands were built is seen, so the path is looked up when asked
    // for.
    current.setCurrentFilepath(QStringLiteral("/tmp/WL-2/take.mov"));
    EXPECT_EQ(commands.currentFilepath(), QStringLiteral("/tmp/WL-2/take.mov"));
}

} // namespace
