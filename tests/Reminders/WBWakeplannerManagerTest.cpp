// The wake-helper client with a fake authorizer in place of polkit (no polkit agent or system
// bus here) and a fake runner in place of the installed tool (no RTC here); the shipped tool
// is a copy of the one built.

#include "WBWakeplannerManager.h"
#include "WBAdminAuthorizer.h"
#include "WBFakePkexec.h"
#include "WBPkexecAuthorizer.h"
#include "WBShippedWakeplanner.h"
#include "WBSpawnToolRunner.h"
#include "WBToolRunner.h"
#include "WBUserDefaults.h"
#include "WBWakeplannerDigest.h"
#include "WBWithoutLibrary.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks the manager that installs the wake helper with administrator rights and then runs it to
// place and cancel wake events. The fixture surrounds the manager with recorders: one fake answers
// the request for authorization and may copy the tool into place, another notes the runs of the
// installed tool, and callbacks collect alerts and count quits. A request passes the setting, the
// check of the shipped tool, the installation if needed, and then the run, so a test shows where
// it stopped by which recorder stayed empty. Further tests take the digest, the real process
// runner and the default paths by themselves.
constexpr gid_t kUserGroup = 65534;

// One recorded call, shared by both fakes. The authorizer is given no time limit and records 0.
struct ToolRun
{
    QString program;
    QStringList arguments;
    int timeoutMs = 0;
};

// Answers the statuses it is given, by option letter; 0 otherwise.
class FakeRunner : public WBToolRunner
{
public:
    int run(const QString& program, const QStringList& arguments, int timeoutMs,
            QByteArray*) override
    {
        runs.push_back({program, arguments, timeoutMs});
        // The first two characters of the first argument are the key, so "-s738928800" gets the
        // status stored under "-s". No entry, or no argument at all, gives 0, which is success.
        // The output parameter is left untouched.
        return statuses.value(arguments.value(0).left(2), 0);
    }
    // One string for each run, in the order they were made, so that a test can compare a whole
    // sequence at once.
    QStringList options() const
    {
        QStringList all;
        for (const ToolRun& run : runs)
            all << run.arguments.join(QLatin1Char(' '));
        return all;
    }

    std::vector<ToolRun> runs;
    QMap<QString, int> statuses;
};

// Answers as pkexec would, in the order given: a run that is authorized installs the program
// where the tool would, as the tool does (owner root, the user's group, set-user-ID).
class FakeAuthorizer : public WBAdminAuthorizer
{
public:
    // Takes one queued answer for each request. With the queue empty it answers Denied, so a
    // request the test did not expect installs nothing and still shows in `runs`.
    Result runWithAdminRights(const QString& program, const QStringList& arguments) override
    {
        runs.push_back({program, arguments, 0});
        Result result = answers.empty() ? Result{Outcome::Denied, 127} : answers.front();
        if (!answers.empty())
            answers.pop_front();
        // A program that ran may still have failed, so only status 0 installs. The first argument
        // is "-i" with the data folder joined to it; mid(2) takes the option off, and
        // "-i/home/u/.local/share" becomes "/home/u/.local/share/Warblet/wakeplanner".
        if (result.outcome == Outcome::Ran && result.status == 0 && installs)
            installCopy(program,
                        arguments.value(0).mid(2) + QStringLiteral("/Warblet/wakeplanner"));
        return result;
    }
    // QFile::copy neither overwrites a file nor creates folders, so the old copy is removed first
    // and the target's folder must exist already.
    static void installCopy(const QString& from, const QString& to)
    {
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(from, to));
        const QByteArray path = QFile::encodeName(to);
        // The owner is set before the mode because Linux takes the set-user-ID bit off an
        // executable file whose owner changes, even when root does it. 04710 is that bit, full
        // rights for the owner, execution for the group and nothing for others.
        ASSERT_EQ(::chown(path.constData(), 0, kUserGroup), 0);
        ASSERT_EQ(::chmod(path.constData(), 04710), 0);
    }

    std::vector<ToolRun> runs;
    std::deque<Result> answers;
    // When false, a successful answer leaves no file behind, as if the tool had reported an
    // installation it did not make.
    bool installs = true;
};

class WakeplannerManagerFakeAuthorizerTest : public testing::Test
{
protected:
    WakeplannerManagerFakeAuthorizerTest()
        : defaults(folder.filePath(QStringLiteral("defaults.plist")))
    {
        // A registered default counts until a value is set, so waking is on unless a test stores
        // false.
        defaults.registerDefaults({{QStringLiteral("wakeFromSleep"), true}});
        paths.shippedTool = folder.filePath(QStringLiteral("shipped/wakeplanner"));
        paths.dataFolder = folder.filePath(QStringLiteral("home/.local/share"));
        QDir().mkpath(folder.filePath(QStringLiteral("shipped")));
        QDir().mkpath(paths.dataFolder);
        // A copy in the test's own folder, so that a test can alter, empty or delete it without
        // touching the built tool.
        QFile::copy(QStringLiteral(WB_TEST_WAKEPLANNER), paths.shippedTool);
    }
    // Made at the first call, so a test can change files, settings and answers beforehand, and
    // then kept, as some tests depend on what the manager remembers from one request to the next.
    WBWakeplannerManager& manager()
    {
        if (!mManager)
            mManager = makeManager(authorizer);
        return *mManager;
    }
    std::unique_ptr<WBWakeplannerManager> makeManager(WBAdminAuthorizer& admin)
    {
        return std::make_unique<WBWakeplannerManager>(
            paths, runner, admin,
            [this](const WBAlert& alert) {
                // The alert is recorded first, then the hook runs while the alert still counts as
                // open, and only then is an answer taken. The answer is the index of the button
                // pressed; an empty queue presses the first.
                alerts.push_back(alert);
                if (whileAlertShows)
                    whileAlertShows();
                const int answer = answers.empty() ? 0 : answers.front();
                if (!answers.empty())
                    answers.pop_front();
                return answer;
            },
            [this] { ++quits; }, defaults);
    }
    QStringList alertTitles() const
    {
        QStringList titles;
        for (const WBAlert& alert : alerts)
            titles << alert.title;
        return titles;
    }
    // Reckoned from the real clock, as the manager is given none by the fixture.
    static QDateTime fromNow(qint64 ms) { return QDateTime::currentDateTimeUtc().addMSecs(ms); }
    static void requireRoot()
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root: the shipped and the installed tool are root's files";
    }
    // Puts the tool in place without the authorizer, so in a test that starts this way any entry
    // in `authorizer.runs` is a request by the manager.
    void install()
    {
        QDir().mkpath(paths.dataFolder + QStringLiteral("/Warblet"));
        FakeAuthorizer::installCopy(paths.shippedTool, paths.installedTool());
    }
    void tamper()
    {
        // One more byte is enough to change the digest, while the file is still there and can
        // still be read.
        QFile file(paths.shippedTool);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\n");
    }

    // Declared before `defaults`, whose file lies in it: members are made in this order and
    // destroyed in the reverse one.
    QTemporaryDir folder;
    WBUserDefaults defaults;
    WBWakeplannerManager::Paths paths;
    FakeRunner runner;
    FakeAuthorizer authorizer;
    std::vector<WBAlert> alerts;
    std::deque<int> answers;
    std::function<void()> whileAlertShows;
    int quits = 0;

private:
    // The last member, so the manager is destroyed before the runner, the authorizer and the lists
    // its callbacks write to.
    std::unique_ptr<WBWakeplannerManager> mManager;
};

TEST_F(WakeplannerManagerFakeAuthorizerTest, TamperedToolShowsTheAlertAndQuits)
{
    tamper();
    // Two minutes ahead, as a date within the next minute gets no wake event and would not show
    // what happens to the tool.
    manager().addWakePowerEventWithReminder(fromNow(120000));
    EXPECT_EQ(alertTitles(),
              QStringList{QStringLiteral("Awake From Sleep Helper Utility Tampered")});
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QStringLiteral("Please contact Wickbourne immediately."));
    EXPECT_EQ(alerts[0].buttons, QStringList{QStringLiteral("Quit")});
    EXPECT_TRUE(alerts[0].critical);
    EXPECT_EQ(quits, 1);
    // The digest is checked before anyone is asked for a password, so a changed tool reaches
    // neither administrator rights nor a run.
    EXPECT_TRUE(authorizer.runs.empty());
    EXPECT_TRUE(runner.runs.empty());
}

TEST_F(WakeplannerManagerFakeAuthorizerTest, MissingOrEmptyShippedToolCountsAsTampered)
{
    ASSERT_TRUE(QFile::resize(paths.shippedTool, 0));
    manager().addWakePowerEventWithReminder(fromNow(120000));
    ASSERT_TRUE(QFile::remove(paths.shippedTool));
    manager().addWakePowerEventWithReminder(fromNow(120000));
    // The callback only counts, so the test goes on after the first quit. The second request
    // examines the file afresh and finds it missing where the first found it empty.
    EXPECT_EQ(quits, 2);
    EXPECT_EQ(alertTitles().count(QStringLiteral("Awake From Sleep Helper Utility Tampered")), 2);
    EXPECT_TRUE(authorizer.runs.empty());
}

TEST_F(WakeplannerManagerFakeAuthorizerTest, WithoutLibcryptoTheToolIsNotSetUpNorTakenForTampered)
{
    const WBWithoutLibrary crypto("libcrypto.so.3");
    WB_RUN_WITHOUT_LIBRARY(crypto);
    testing::internal::CaptureStderr();
    manager().addWakePowerEventWithReminder(fromNow(120000));
    const std::string log = testing::internal::GetCapturedStderr();
    // A digest that could not be computed is kept apart from one that is wrong: setting up fails
    // with this alert, but there is no talk of tampering and no quit.
    EXPECT_EQ(alertTitles().join(", ").toStdString(), "Could Not Setup Awake From Sleep");
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(authorizer.runs.empty());
    EXPECT_TRUE(runner.runs.empty());
    EXPECT_NE(log.find("its digest cannot be checked, libcrypto cannot be loaded: "),
              std::string::npos)
        << log;
    // The dynamic loader's own words for a library file that is found but cut short. The log must
    // carry them on, as the alert does not name the cause.
    EXPECT_NE(log.find("libcrypto.so.3: file too short"), std::string::npos) << log;
}

TEST_F(WakeplannerManagerFakeAuthorizerTest, SettingOffInstallsAndRunsNothing)
{
    // A stored value takes precedence over the registered one. Placing, cancelling and cancelling
    // everything must each respect it.
    defaults.setObject(QStringLiteral("wakeFromSleep"), false);
    manager().addWakePowerEventWithReminder(fromNow(120000));
    manager().removeWakePowerEventWithReminder(fromNow(120000));
    manager().removeAllWakePowerEvents();
    EXPECT_TRUE(authorizer.runs.empty());
    EXPECT_TRUE(runner.runs.empty());
    EXPECT_TRUE(alerts.empty());
}

TEST_F(WakeplannerManagerFakeAuthorizerTest, DismissedAsksAgainOnTryAgainAndGivesUpOnCancel)
{
    requireRoot();
    using Outcome = WBAdminAuthorizer::Outcome;
    // The first dismissal brings an alert answered with 0, which asks again; the second brings one
    // answered with 1, which gives up. That makes two requests and two alerts for one reminder.
    // 126 is the exit status of pkexec when its dialog is dismissed.
    authorizer.answers = {{Outcome::Dismissed, 126}, {Outcome::Dismissed, 126}};
    answers = {0, 1}; // "Try Again", then "Cancel"
    manager().addWakePowerEventWithReminder(fromNow(120000));
    EXPECT_EQ(authorizer.runs.size(), 2u);
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].title,
              QStringLiteral("Authorization Request for Awake From Sleep Cancelled"));
    EXPECT_EQ(alerts[0].message,
              QStringLiteral("Warblet needs your password to setup your "
                             "computer to awake from sleep for your reminders."));
    EXPECT_EQ(alerts[0].buttons,
              (QStringList{QStringLiteral("Try Again"), QStringLiteral("Cancel")}));
    EXPECT_FALSE(QFile::exists(paths.installedTool()));
    EXPECT_TRUE(runner.runs.empty());

    // The next reminder asks again.
    authorizer.answers = {{Outcome::Dismissed, 126}};
    answers = {1};
    manager().addWakePowerEventWithReminder(fromNow(120000));
    // The earlier "Cancel" ended one request and not the asking as such, so the count goes from
    // two to three.
    EXPECT_EQ(authorizer.runs.size(), 3u);
    EXPECT_EQ(quits, 0);
}

TEST_F(WakeplannerManagerFakeAuthorizerTest, DeniedOrFailedInstallIsReportedAndNothingRuns)
{
    requireRoot();
    using Outcome = WBAdminAuthorizer::Outcome;
    authorizer.answers = {{Outcome::Denied, 127}};
    manager().addWakePowerEventWithReminder(fromNow(120000));
    // The authorized run itself failed: the tool's own status.
    authorizer.answers = {{Outcome::Ran, 194}};
    manager().addWakePowerEventWithReminder(fromNow(120000));
    // Reported done, but nothing is installed.
    authorizer.answers = {{Outcome::Ran, 0}};
    // A status of 0 is not taken at its word: the manager looks for the installed tool itself, and
    // its absence brings the same alert as a refusal.
    authorizer.installs = false;
    manager().addWakePowerEventWithReminder(fromNow(120000));

    EXPECT_EQ(authorizer.runs.size(), 3u);
    EXPECT_EQ(alertTitles(), QStringList(3, QStringLiteral("Could Not Setup Awake From Sleep")));
    EXPECT_EQ(alerts[0].message,
              QStringLiteral("Warblet will not awake your computer from sleep. If you wish to "
                             "authorize again, please restart the program."));
    EXPECT_FALSE(QFile::exists(paths.installedTool()));
    EXPECT_TRUE(runner.runs.empty());
}

TEST_F(WakeplannerManagerFakeAuthorizerTest, NobodyToAskShowsNothingAndTheLogSaysSoOnce)
{
    requireRoot();
    using Outcome = WBAdminAuthorizer::Outcome;
    // The status is 127 as for Denied, so the outcome and not the number has to tell a refusal
    // from having nobody to ask. The text with it is what the log must quote.
    const WBAdminAuthorizer::Result nobody{Outcome::Unavailable, 127,
                                           QStringLiteral("Error getting authority")};
    authorizer.answers = {nobody, nobody, nobody};
    // Captured over three requests together, since one line in the log is right only if the second
    // and third add none.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i)
        manager().addWakePowerEventWithReminder(fromNow(120000));
    const QString log = QString::fromStdString(testing::internal::GetCapturedStderr());
    // Asked at each reminder (a polkit daemon may have come since), said to nobody.
    EXPECT_EQ(authorizer.runs.size(), 3u);
    EXPECT_TRUE(alerts.empty()) << alertTitles().join(", ").toStdString();
    EXPECT_TRUE(runner.runs.empty());
    EXPECT_EQ(log.count(QStringLiteral("no administrator authorization can be asked for "
                                       "(Error getting authority)")),
              1)
        << log.toStdString();
    EXPECT_EQ(quits, 0);
}

// The manager with the program's pkexec authorizer, pkexec answering through a stand-in.
TEST_F(WakeplannerManagerFakeAuthorizerTest, EachOfPkexecsAnswersReachesTheUserAsItMeans)
{
    requireRoot();
    using Answer = WBFakePkexec::Answer;
    struct Case
    {
        Answer answer;
        QStringList titles; // the alerts shown
    };
    const QString cancelled =
        QStringLiteral("Authorization Request for Awake From Sleep Cancelled");
    const QString denied = QStringLiteral("Could Not Setup Awake From Sleep");
    // The first two answers mean that nobody could be asked and must show no alert. The other two
    // come from a request that was decided, and each has a title of its own.
    for (const Case& c :
         {Case{Answer::NoAuthority, {}}, Case{Answer::NoAgent, {}},
          Case{Answer::NotAuthorized, {denied}}, Case{Answer::Dismissed, {cancelled}}}) {
        const QString pkexec = folder.filePath(QStringLiteral("pkexec"));
        ASSERT_TRUE(WBFakePkexec::write(pkexec, c.answer));
        WBSpawnToolRunner spawn;
        WBPkexecAuthorizer pkexecAuthorizer(spawn, pkexec);
        alerts.clear();
        answers = {1}; // "Cancel" where there is a choice
        testing::internal::CaptureStderr();
        // A new manager for each answer, so that nothing remembered from one case silences the
        // next. It lives to the end of this statement, and so goes before the authorizer it was
        // given.
        makeManager(pkexecAuthorizer)->addWakePowerEventWithReminder(fromNow(120000));
        // Ends the capture. The text is dropped, as this test judges the alerts alone.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(alertTitles(), c.titles) << c.titles.join(", ").toStdString();
        EXPECT_FALSE(QFile::exists(paths.installedTool()));
    }
    // `spawn` ran pkexec, whereas this runner is the one for the installed tool, which was not
    // reached in any of the four cases.
    EXPECT_TRUE(runner.runs.empty());
}

TEST_F(WakeplannerManagerFakeAuthorizerTest, InstallsThenSchedulesCancelsAndCancelsAllAtQuit)
{
    requireRoot();
    authorizer.answers = {{WBAdminAuthorizer::Outcome::Ran, 0}};
    const QDateTime date = fromNow(120500); // two minutes ahead, half a second into a second
    // The tool counts seconds from the start of 2001 in UTC, which is 978307200 s after the Unix
    // epoch. Adding 500 ms before the division rounds to the nearest second: 1717236000500 ms
    // becomes 1717236001 s, and less the offset 738928801.
    const qint64 seconds = (date.toMSecsSinceEpoch() + 500) / 1000 - 978307200;
    manager().addWakePowerEventWithReminder(date);

    ASSERT_EQ(authorizer.runs.size(), 1u);
    // The authorizer gets the path with links resolved, so the file that was checked is also the
    // one named to run with root's rights.
    EXPECT_EQ(authorizer.runs[0].program, QFileInfo(paths.shippedTool).canonicalFilePath());
    // The option and the folder form one argument, with nothing between them.
    EXPECT_EQ(authorizer.runs[0].arguments, QStringList{QStringLiteral("-i") + paths.dataFolder});
    EXPECT_TRUE(alerts.empty());
    // The first run cancels whatever events are still placed, and the new one follows it. In the
    // other order the fresh event would be cancelled too.
    EXPECT_EQ(runner.options(),
              (QStringList{QStringLiteral("-x"), QStringLiteral("-s%1").arg(seconds)}));
    for (const ToolRun& run : runner.runs)
        EXPECT_EQ(run.program, paths.installedTool());

    manager().removeWakePowerEventWithReminder(date);
    // A cancellation has to name the same second as the request that placed the event, so both
    // must round the date alike.
    EXPECT_EQ(runner.options().last(), QStringLiteral("-d%1").arg(seconds));

    // The timer fires once the event loop is running and ends it at once. By the time exec()
    // returns, Qt has announced the quit to its listeners, and the manager's last "-x" must have
    // been run.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_EQ(runner.options().last(), QStringLiteral("-x"));
    // In order these are the opening "-x", the "-s", the "-d" and the "-x" at quit, so indexes 0
    // to 2 have the long limit and index 3 the short one.
    ASSERT_EQ(runner.runs.size(), 4u);
    // The quit waits only briefly for its run; the others may take as long as the tool does.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(runner.runs[i].timeoutMs, WBWakeplannerManager::kRunTimeLimitMs) << i;
    EXPECT_EQ(runner.runs[3].timeoutMs, WBWakeplannerManager::kQuitRunTimeLimitMs);
}

TEST_F(WakeplannerManagerFakeAuthorizerTest, OnlyReminderMoreThanAMinuteAheadGetsAWakeEvent)
{
    requireRoot();
    install();
    // Exactly a minute when it is made, and no more than that when the manager compares it with
    // the clock, so it falls on the side that gets no event.
    const QDateTime inAMinute = fromNow(60000);
    manager().addWakePowerEventWithReminder(inAMinute);
    manager().addWakePowerEventWithReminder(fromNow(-5000));
    EXPECT_EQ(runner.options(), QStringList{QStringLiteral("-x")}) << "the first request's -x";
    // The extra second leaves room for the time that passes before the manager reads the clock.
    const QDateTime later = fromNow(61000);
    manager().addWakePowerEventWithReminder(later);
    EXPECT_EQ(runner.options().last(),
              QStringLiteral("-s%1").arg(WBWakeplannerManager::wakeSeconds(later)));
    EXPECT_TRUE(authorizer.runs.empty());
}

TEST_F(WakeplannerManagerFakeAuthorizerTest, ScheduleFailureShowsTheToolsStatus)
{
    requireRoot();
    install();
    // Keyed by option, so the "-x" made before the first "-s" still succeeds and the failure is
    // that of the scheduling.
    runner.statuses[QStringLiteral("-s")] = 105;
    manager().addWakePowerEventWithReminder(fromNow(120000));
    // A tool ended by a signal is reported as 128 plus the signal's number. Signal 11 gives 139,
    // the number the second alert must show.
    runner.statuses[QStringLiteral("-s")] = 128 + 11; // the tool crashed
    manager().addWakePowerEventWithReminder(fromNow(120000));
    // Cancel failures are not shown.
    runner.statuses[QStringLiteral("-d")] = 106;
    runner.statuses[QStringLiteral("-x")] = 106;
    manager().removeWakePowerEventWithReminder(fromNow(120000));
    manager().removeAllWakePowerEvents();

    // Four calls met a failing tool, and just the two that tried to place an event tell the user.
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].title,
              QStringLiteral("Could not schedule your computer to awake from sleep"));
    EXPECT_EQ(alerts[0].message,
              QStringLiteral("Please contact Wickbourne about this problem. (wakeplanner error "
                             "105).\n\nError code: 200"));
    EXPECT_TRUE(alerts[1].message.startsWith(
        QStringLiteral("Please contact Wickbourne about this problem. (wakeplanner error 139).")));
    EXPECT_EQ(quits, 0);
}

// Starts each case from a properly installed tool, spoils one thing about it and looks at which
// fake the next request reaches. A file taken for installed is run without asking; anything else
// leads to a request for authorization.
TEST_F(WakeplannerManagerFakeAuthorizerTest, InstalledMeansRootsSetUserIdRegularFile)
{
    requireRoot();
    struct Case
    {
        const char* name;
        // Receives the path of the installed tool and alters what is there; the first case leaves
        // it as it is.
        std::function<void(const QByteArray&)> make;
        bool installed;
    };
    // Where the link case moves the real file. The link's target would pass by itself, so it is
    // the link that has to be refused.
    const QByteArray other = QFile::encodeName(folder.filePath(QStringLiteral("other")));
    const std::vector<Case> cases = {
        {"root's, the user's group, 04710", [](const QByteArray&) {}, true},
        {"not set-user-ID", [](const QByteArray& p) { ::chmod(p.constData(), 0710); }, false},
        {"the user's own", [](const QByteArray& p) { ::chown(p.constData(), 65534, 65534); },
         false},
        {"not executable", [](const QByteArray& p) { ::chmod(p.constData(), 04000); }, false},
        {"a link to an installed file",
         [&](const QByteArray& p) {
             ::rename(p.constData(), other.constData());
             ::symlink(other.constData(), p.constData());
         },
         false},
        {"a folder",
         [](const QByteArray& p) {
             ::unlink(p.constData());
             ::mkdir(p.constData(), 04710);
         },
         false},
    };
    for (const Case& c : cases) {
        // The last case leaves a folder in the tool's place and another leaves a link, so the
        // whole tree is rebuilt before each case.
        QDir(folder.filePath(QStringLiteral("home"))).removeRecursively();
        QFile::remove(QString::fromLocal8Bit(other));
        QDir().mkpath(paths.dataFolder + QStringLiteral("/Warblet"));
        install();
        c.make(QFile::encodeName(paths.installedTool()));
        runner.runs.clear();
        authorizer.runs.clear();
        // Denied, so that a request for authorization is counted but does not repair the file.
        authorizer.answers = {{WBAdminAuthorizer::Outcome::Denied, 127}};
        // A manager that has made no request yet, so an accepted tool gets exactly two runs, the
        // opening "-x" and the "-s".
        WBWakeplannerManager fresh(
            paths, runner, authorizer, [](const WBAlert&) { return 0; }, [] {}, defaults);
        fresh.addWakePowerEventWithReminder(fromNow(120000));
        EXPECT_EQ(runner.runs.size(), c.installed ? 2u : 0u) << c.name;
        EXPECT_EQ(authorizer.runs.size(), c.installed ? 0u : 1u) << c.name;
    }
}

TEST_F(WakeplannerManagerFakeAuthorizerTest, ShippedToolOthersMayChangeIsNotHandedToRoot)
{
    requireRoot();
    // The contents and so the digest stay right; just the permission for others to write is added.
    // That is no tampering, hence the milder alert and no quit, but such a file could be changed
    // between the check and the run as root.
    ASSERT_TRUE(QFile::setPermissions(paths.shippedTool, QFile::ReadOwner | QFile::WriteOwner |
                                                             QFile::ExeOwner | QFile::WriteOther));
    manager().addWakePowerEventWithReminder(fromNow(120000));
    EXPECT_TRUE(authorizer.runs.empty());
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Could Not Setup Awake From Sleep")});
    EXPECT_EQ(quits, 0);
    // Said once a run: the next reminders are armed without a word, and still nothing is
    // handed to root.
    manager().addWakePowerEventWithReminder(fromNow(180000));
    manager().addWakePowerEventWithReminder(fromNow(240000));
    EXPECT_TRUE(authorizer.runs.empty());
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Could Not Setup Awake From Sleep")});
}

TEST_F(WakeplannerManagerFakeAuthorizerTest, NoSecondAuthorizationWhileOneIsAnswered)
{
    requireRoot();
    // One dismissal and one "Cancel" are queued for the outer request. The hook makes a second
    // request while its alert is still open.
    authorizer.answers = {{WBAdminAuthorizer::Outcome::Dismissed, 126}};
    answers = {1};
    whileAlertShows = [this] {
        whileAlertShows = nullptr;
        manager().addWakePowerEventWithReminder(fromNow(120000));
    };
    manager().addWakePowerEventWithReminder(fromNow(120000));
    // The inner request must return without asking; otherwise the user would face a second
    // password dialog on top of the first alert.
    EXPECT_EQ(authorizer.runs.size(), 1u);
}

TEST(WakeplannerDigestTest, ShippedDigestIsTheBuiltToolsReadFromTheOpenFile)
{
    const WBShippedWakeplanner tool(QStringLiteral(WB_TEST_WAKEPLANNER));
    ASSERT_TRUE(tool.isOpen());
    QFile file(QStringLiteral(WB_TEST_WAKEPLANNER));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Computed with Qt's own MD5, so that the digest is checked against a second implementation
    // and not just against itself.
    const QString independent = QString::fromLatin1(
        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
    EXPECT_EQ(tool.md5Digest(), independent);
    // The constant the program carries must belong to the tool built along with it, or every
    // shipped copy would count as tampered.
    EXPECT_EQ(tool.md5Digest(), QLatin1String(kWBWakeplannerDigest));
    // MD5 has 16 bytes, written as two hexadecimal digits each.
    EXPECT_EQ(tool.md5Digest().size(), 32);
}

TEST(WakeplannerDigestTest, HandsToRootOnlyAFileNobodyElseCanChange)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: the files and folders checked are root's";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tool"));
    QFile::copy(QStringLiteral(WB_TEST_WAKEPLANNER), path);
    // Anyone may write in /tmp, yet its sticky bit keeps others from renaming or deleting what is
    // root's, so such a folder above the file is accepted.
    EXPECT_TRUE(WBShippedWakeplanner(path).isRootsAlone()) << "under the sticky /tmp";

    // Reached through a link: the resolved path is the one checked and handed on.
    const QString link = folder.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(path, link));
    const WBShippedWakeplanner linked(link);
    EXPECT_EQ(linked.path(), QFileInfo(path).canonicalFilePath());
    EXPECT_TRUE(linked.isRootsAlone());

    // Replaced under its name after it was opened.
    const WBShippedWakeplanner opened(path);
    const QString other = folder.filePath(QStringLiteral("other"));
    QFile::copy(QStringLiteral(WB_TEST_WAKEPLANNER), other);
    // The replacement has the same bytes, so the digest could not tell them apart. What differs is
    // that the name no longer leads to the file that was opened.
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()),
              0);
    EXPECT_FALSE(opened.isRootsAlone());

    // A folder above it others may write.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    EXPECT_FALSE(WBShippedWakeplanner(path).isRootsAlone());
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 01777), 0);
    EXPECT_TRUE(WBShippedWakeplanner(path).isRootsAlone());
    // The file's owner can change it whatever its mode says, so ownership by root is required as
    // well.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    EXPECT_FALSE(WBShippedWakeplanner(path).isRootsAlone()) << "not root's";
}

TEST(WakeplannerWakeSecondsTest, SecondsSinceTwoThousandOneRoundedToTheNearest)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(WBWakeplannerManager::wakeSeconds(reference), 0);
    EXPECT_EQ(WBWakeplannerManager::wakeSeconds(reference.addMSecs(1499)), 1);
    EXPECT_EQ(WBWakeplannerManager::wakeSeconds(reference.addMSecs(1500)), 2);
    // Halves go to the later second, before the reference date as after it: -1500 ms gives -1,
    // where 1500 ms gives 2. One millisecond less gives -2, so the division has to round down;
    // cutting off the fraction of -1.001 would give -1.
    EXPECT_EQ(WBWakeplannerManager::wakeSeconds(reference.addMSecs(-1500)), -1);
    EXPECT_EQ(WBWakeplannerManager::wakeSeconds(reference.addMSecs(-1501)), -2);
    // The offset of 7200 s makes noon there 10:00 in UTC. That is 8552 days and 36000 s after the
    // reference, or 738892800 + 36000.
    EXPECT_EQ(WBWakeplannerManager::wakeSeconds(
                  QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::OffsetFromUTC, 7200)),
              738928800);
}

TEST(WakeplannerSpawnRunnerTest, RunsWithoutAShellAndReportsHowTheProgramEnded)
{
    WBSpawnToolRunner runner;
    const QString sh = QStringLiteral("/bin/sh");
    EXPECT_EQ(runner.run(sh, {QStringLiteral("-c"), QStringLiteral("exit 7")}, 5000), 7);
    // The string holds a space, a semicolon and a command substitution. A shell between the runner
    // and the program would split or expand it, and the comparison with the literal text would
    // fail.
    EXPECT_EQ(runner.run(sh,
                         {QStringLiteral("-c"), QStringLiteral("test \"$1\" = 'a b;$(c)'"),
                          QStringLiteral("sh"), QStringLiteral("a b;$(c)")},
                         5000),
              0)
        << "an argument reaches the program as it is";
    // The shell ends itself with signal 11, which must come back as 139 and not be confused with
    // an exit status of the program's own.
    EXPECT_EQ(runner.run(sh, {QStringLiteral("-c"), QStringLiteral("kill -SEGV $$")}, 5000),
              128 + 11);
    // A program that could not be started has a value of its own, so the caller can tell it from
    // one that ran and failed.
    EXPECT_EQ(runner.run(QStringLiteral("/nonexistent/tool"), {}, 5000), WBToolRunner::kNotStarted);
    QElapsedTimer timer;
    timer.start();
    // `exec` puts sleep in the shell's place, so the signal ends the very process that would go on
    // for 20 s. After 200 ms the runner kills it, and signal 9 gives 137.
    EXPECT_EQ(runner.run(sh, {QStringLiteral("-c"), QStringLiteral("exec sleep 20")}, 200),
              128 + 9);
    EXPECT_LT(timer.elapsed(), 5000);
}

// A set-user-ID tool that took root as its real user no longer takes its caller's signals: the
// run is not waited for beyond its time limit, and its end is collected later.
TEST(WakeplannerSpawnRunnerTest, ARunThatCannotBeEndedIsLeftAtTheTimeLimit)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: the stand-in is root's set-user-ID file";
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "no unprivileged user \"nobody\" on this system";
    // getpwnam() returns storage that a later lookup may overwrite, so the two numbers are copied
    // at once.
    const uid_t user = nobody->pw_uid;
    const gid_t group = nobody->pw_gid;
    QTemporaryDir folder(QStringLiteral("/tmp/wb-runner-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString tool = folder.filePath(QStringLiteral("tool"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(WB_TEST_UNREACHABLE_TOOL), tool));
    const QByteArray path = QFile::encodeName(folder.path());
    const QByteArray toolPath = QFile::encodeName(tool);
    // QTemporaryDir makes its folder for its owner alone; without this the unprivileged user could
    // not reach the tool to run it.
    ASSERT_EQ(::chmod(path.constData(), 0755), 0);
    ASSERT_EQ(::chown(toolPath.constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(toolPath.constData(), 04755), 0);

    // The stand-in waits on the pipe, whose writing end only the runner's process keeps.
    int pipeEnds[2];
    // Both ends close on exec, so the started programs do not inherit the writing end. Once the
    // parent has closed its copies and the child has exited, no writer is left and the tool's wait
    // on the pipe comes to an end.
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    // The runner in a process of the user; its exit status says what it saw.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves with _exit(), as gtest failures recorded here would not reach the parent
    // and a normal exit would run the parent's cleanup a second time. Its status tells what
    // failed: 10 the preparation, 11 the result of the run, 12 its duration, 13 the run after it.
    // The groups are given up before the user, since changing them needs root's rights.
    if (child == 0) {
        // Kept across the exec, also when the pipe's reading end is 3 already.
        if (::dup2(pipeEnds[0], 3) != 3 || ::fcntl(3, F_SETFD, 0) != 0 ||
            ::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0 ||
            ::setresuid(user, user, user) != 0)
            ::_exit(10);
        WBSpawnToolRunner runner;
        QElapsedTimer timer;
        timer.start();
        // The tool is root's and set-user-ID while the runner has become "nobody", so the kill at
        // 300 ms is refused. The result must be kNotEnded and not 137, as the process is still
        // there.
        if (runner.run(tool, {}, 300) != WBToolRunner::kNotEnded)
            ::_exit(11);
        if (timer.elapsed() > 5000)
            ::_exit(12);
        // The runner still runs programs, and ends what it can end.
        if (runner.run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")},
                       5000) != 3)
            ::_exit(13);
        ::_exit(0);
    }
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status can be read only from a child that exited; one ended by a signal must fail
    // here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(WakeplannerManagerPathsTest, ShippedBesideTheProgramInstalledInTheHomesDataFolder)
{
    const WBWakeplannerManager::Paths paths = WBWakeplannerManager::defaultPaths();
    // Both paths are resolved before they are compared, as the program may reach its folder
    // through a link.
    EXPECT_EQ(QFileInfo(paths.shippedTool).canonicalFilePath(),
              QFileInfo(QStringLiteral(WB_TEST_WAKEPLANNER)).canonicalFilePath())
        << "a program in the build tree finds the tool built beside it";
    // The home folder expected here is the one in the user database, not the one in the HOME
    // variable, which the caller of a program can set at will.
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_TRUE(user);
    EXPECT_EQ(paths.dataFolder, QFile::decodeName(user->pw_dir) + QStringLiteral("/.local/share"));
    EXPECT_EQ(paths.installedTool(), QFile::decodeName(user->pw_dir) +
                                         QStringLiteral("/.local/share/Warblet/wakeplanner"));
}

} // namespace

// Waking is on here, unlike in the test with the setting off, so it is the lack of an earlier
// request that keeps the manager quiet. A program that placed no reminder must not ask for a
// password as it closes.
TEST_F(WakeplannerManagerFakeAuthorizerTest, ARunThatPlacedNothingAsksNothingAtItsEnd)
{
    // Not installed and waking on: still no authorization and no run when nothing was asked.
    manager().removeAllWakePowerEvents();
    EXPECT_TRUE(authorizer.runs.empty());
    EXPECT_TRUE(runner.runs.empty());
    EXPECT_TRUE(alerts.empty());
}
