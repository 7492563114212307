// Quitting the whole program at any moment. A quit over the bus, or SIGTERM, while a launch
// alert is up (a damaged store, no sound server, a wake helper the user is refused, the
// crash-report window) closes the alert as its cancel would and ends the program at once, with
// its stores saved; so does one while a crash report or a support request waits for a server
// that never answers, giving the post up. A quit from the tray brings the reminders question in
// front of another program's window, and a quit over the bus meanwhile is not undone by that
// question's Cancel.

#include "WBLibraryRows.h"
#include "WBPkexecStandIn.h"
#include "WBProgramRun.h"
#include "WBPropertyList.h"
#include "WBStoredReminders.h"
#include "WBTestFiles.h"
#include "WBTestHTTPServer.h"
#include "WBTestHome.h"
#include "WBTestStatusNotifierHost.h"
#include "WBTrayMenu.h"
#include "WBWindowProbe.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Window ids as a test's message shows them.
std::string idsText(const QList<WBWindowProbe::Window>& windows)
{
    QStringList ids;
    for (const WBWindowProbe::Window window : windows)
        ids << QString::number(window);
    return ids.join(' ').toStdString();
}

// A reminder that rings in an hour, in place of the reminders of a main store's text.
QByteArray withArmedReminder(const QByteArray& store)
{
    const QString reminder =
        QStringLiteral("<entity name=\"Reminder\" lastKey=\"1\"><object key=\"1\">"
                       "<attribute name=\"recurDays\" type=\"int32\">0</attribute>"
                       "<attribute name=\"deleted\" type=\"boolean\">0</attribute>"
                       "<attribute name=\"scheduledDate\" type=\"date\">%1</attribute>"
                       "</object></entity>")
            .arg(WBReferenceSeconds(QDateTime::currentDateTime().addSecs(3600)), 0, 'f', 3);
    QString text = QString::fromUtf8(store);
    static const QRegularExpression reminders(
        QStringLiteral("<entity name=\"Reminder\"[^>]*(/>|>.*?</entity>)"),
        QRegularExpression::DotMatchesEverythingOption);
    text.remove(reminders);
    text.replace(QStringLiteral("</warblet-store>"), reminder + QStringLiteral("</warblet-store>"));
    return text.toUtf8();
}

class WBQuitProgramTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
    }

    QString settingsFile() const { return home.file(".config/Warblet/org.warblet.Warblet.plist"); }
    // When the crash-report window last closed, from the settings.
    QDateTime lastCrashReport() const
    {
        const double seconds = WBPropertyList::readFile(settingsFile())
                                   .toMap()
                                   .value(QStringLiteral("WBCrashReporterLastCrashReportDate"))
                                   .toDouble();
        return WBReferenceDate(seconds);
    }
    QString mainStore() const { return home.file(".local/share/Warblet/Warblet.xml"); }
    QString notesStore() const { return home.file("Music/Warblet/Warblet Library.dat"); }
    QString deletedNote() const { return home.file("Music/Warblet/Deleted.mov"); }
    QString trashedNote() const { return home.file(".local/share/Trash/files/Deleted.mov"); }
    int storedNotes() const { return WBCountRows(notesStore(), "SELECT COUNT(*) FROM Note"); }
    // The folders of the notes store while the program runs: read without a lock, which would
    // make the program's own writes fail, and once no write is under way.
    int savedFolders() const
    {
        if (QFileInfo::exists(notesStore() + QStringLiteral("-journal")))
            return -1;
        const QByteArray uri = QUrl::fromLocalFile(notesStore()).toEncoded() + "?mode=ro&nolock=1";
        sqlite3* db = nullptr;
        int count = -1;
        if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                            nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Folder", -1, &statement, nullptr) ==
                    SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW)
                count = sqlite3_column_int(statement, 0);
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return count;
    }

    // Asks the program to quit, by SIGTERM or over the bus, and waits for its end, which comes
    // far sooner than anyone could answer what is up; the figure is bench/QuitBenchmark's.
    void quitAndWaitForTheEnd(bool bySignal)
    {
        QElapsedTimer clock;
        clock.start();
        if (bySignal) {
            ASSERT_EQ(::kill(pid_t(run.process().processId()), SIGTERM), 0);
        } else {
            const QDBusMessage reply = run.call(QStringLiteral("Quit"));
            EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
                << reply.errorMessage().toStdString();
        }
        ASSERT_TRUE(run.waitForExit()) << "the program stayed";
        const qint64 endedAfter = clock.elapsed();
        std::printf("ended %lld ms after the quit\n", endedAfter);
        EXPECT_LT(endedAfter, WBProgramRun::kReactionMs / 3);
        EXPECT_EQ(run.process().exitStatus(), QProcess::NormalExit);
    }

    // A first run makes the stores (the crash check stores its first date meanwhile); a note
    // the user deleted then waits in the library for the purge of the next quit, which only a
    // quit that saves carries out.
    void makeLibraryWithDeletedNote(bool crashAtTheEnd)
    {
        WBProgramRun first;
        ASSERT_TRUE(first.start({QStringLiteral("-S")}));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return savedFolders() == 1; }, WBProgramRun::kReactionMs));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return WBReadFile(settingsFile()).contains("WBCrashReporterLastCrashReportDate");
            },
            WBProgramRun::kReactionMs));
        if (crashAtTheEnd) {
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return WBReadLog(home).contains("INFO -- Starting"); },
                                WBProgramRun::kReactionMs));
            ASSERT_EQ(::kill(pid_t(first.process().processId()), SIGSEGV), 0);
            ASSERT_TRUE(first.waitForExit());
            ASSERT_EQ(first.process().exitStatus(), QProcess::CrashExit);
        } else {
            ASSERT_TRUE(first.quit());
        }
        ASSERT_TRUE(WBExecuteSQL(notesStore(),
                                 "INSERT INTO Note (Z_PK, filename, size, duration, creationDate, "
                                 "deleted, folder) VALUES (1, 'Deleted.mov', 4, 1.0, 0, 1, 1);"
                                 "INSERT OR REPLACE INTO Z_METADATA VALUES ('lastKey.Note', 1);"));
        ASSERT_TRUE(WBWriteFile(deletedNote(), "take"));
        ASSERT_EQ(storedNotes(), 1);
    }

    WBTestHome home;
    WBProgramRun run;
};

// The launch alerts, how each is brought about, and how the quit is asked for while it is up.
enum class Cause
{
    DamagedStore,  // the main store is not a store
    NoSoundServer, // no sound server answers: the engine has no audio channel
    WakeHelper,    // a reminder asks for the wake helper, and the user is refused
    CrashLog,      // the last run was killed by a fatal signal
};

struct LaunchAlert
{
    const char* name;
    Cause cause;
    const char* title; // of the alert's window
    bool bySignal;     // SIGTERM rather than the bus's Quit
};

class WBQuitDuringLaunchAlertTest : public WBQuitProgramTest,
                                    public testing::WithParamInterface<LaunchAlert>
{
};

TEST_P(WBQuitDuringLaunchAlertTest, ClosesTheAlertAsItsCancelWouldAndEndsTheProgramAtOnce)
{
    const LaunchAlert& alert = GetParam();
    makeLibraryWithDeletedNote(alert.cause == Cause::CrashLog);
    if (HasFatalFailure())
        return;
    QByteArray damaged;
    if (alert.cause == Cause::DamagedStore) {
        damaged = "<not a store";
        ASSERT_TRUE(WBWriteFile(mainStore(), damaged));
    }
    if (alert.cause == Cause::NoSoundServer)
        home.setVariable("PULSE_SERVER", QStringLiteral("unix:") + home.file("no-sound-server"));
    // pkexec answers as it does when the user is refused.
    if (alert.cause == Cause::WakeHelper) {
        if (!WBCanStandInForPkexec())
            GTEST_SKIP() << "pkexec cannot be stood in for here";
        run.setCommandPrefix(
            WBStartedWithPkexecStandIn(home.file("pkexec"), WBFakePkexec::Answer::NotAuthorized));
        ASSERT_TRUE(WBWriteFile(mainStore(), withArmedReminder(WBReadFile(mainStore()))));
    }
    const QDateTime reported = lastCrashReport();

    ASSERT_TRUE(run.start({QStringLiteral("-S")}));
    const QString window = WBProgramRun::waitForWindow(QString::fromLatin1(alert.title));
    ASSERT_FALSE(window.isEmpty()) << alert.title;
    // Nobody answers the alert: the quit closes it.
    quitAndWaitForTheEnd(alert.bySignal);
    if (HasFatalFailure())
        return;
    if (alert.cause == Cause::NoSoundServer) {
        // Without a channel there is no launch to quit: the program ends as the alert's
        // button ends it, and touches no file.
        EXPECT_EQ(run.process().exitCode(), 1);
        EXPECT_EQ(storedNotes(), 1);
        EXPECT_EQ(WBReadFile(deletedNote()), QByteArray("take"));
        return;
    }
    EXPECT_EQ(run.process().exitCode(), 0);
    // The quit purged the deleted note and saved the library, and only then trashed its file.
    EXPECT_EQ(storedNotes(), 0);
    EXPECT_FALSE(QFileInfo::exists(deletedNote()));
    EXPECT_EQ(WBReadFile(trashedNote()), QByteArray("take"));
    if (alert.cause == Cause::DamagedStore) {
        EXPECT_EQ(WBReadFile(mainStore()), damaged) << "a store that did not open is not written";
    }
    if (alert.cause == Cause::WakeHelper) {
        EXPECT_TRUE(WBReadFile(mainStore()).contains("<entity name=\"Reminder\" lastKey=\"1\""));
    }
    if (alert.cause == Cause::CrashLog) {
        // Closed as Cancel closes it: this crash is not offered again.
        EXPECT_GT(lastCrashReport(), reported);
    }
}

INSTANTIATE_TEST_SUITE_P(
    LaunchAlerts, WBQuitDuringLaunchAlertTest,
    testing::Values(LaunchAlert{"DamagedStoreQuitOverTheBus", Cause::DamagedStore,
                                "could not be opened because it is not in the right format", false},
                    LaunchAlert{"NoSoundServerQuitOverTheBus", Cause::NoSoundServer,
                                "^Could Not Create Audio Channel$", false},
                    LaunchAlert{"NoSoundServerSIGTERM", Cause::NoSoundServer,
                                "^Could Not Create Audio Channel$", true},
                    LaunchAlert{"WakeHelperQuitOverTheBus", Cause::WakeHelper,
                                "^Could Not Setup Awake From Sleep$", false},
                    LaunchAlert{"WakeHelperSIGTERM", Cause::WakeHelper,
                                "^Could Not Setup Awake From Sleep$", true},
                    LaunchAlert{"CrashReportQuitOverTheBus", Cause::CrashLog, "^Crash Report$",
                                false},
                    LaunchAlert{"CrashReportSIGTERM", Cause::CrashLog, "^Crash Report$", true}),
    [](const testing::TestParamInfo<LaunchAlert>& info) { return info.param.name; });

// A form post to a web service that takes the request and never answers, and how the quit is
// asked for while the post waits.
struct PendingPost
{
    const char* name;
    bool crashReport; // else the support-request form
    bool bySignal;
};

class WBQuitDuringAPostTest : public WBQuitProgramTest,
                              public testing::WithParamInterface<PendingPost>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        server.setAnswers(false);
        home.setVariable("EMAIL", QStringLiteral("ann@example.com"));
    }

    void useServer()
    {
        QVariantMap settings = WBPropertyList::readFile(settingsFile()).toMap();
        settings.insert(QStringLiteral("supportServiceHost"), server.hostSetting());
        ASSERT_TRUE(WBPropertyList::writeFile(settingsFile(), settings));
    }

    WBTestHTTPServer server;
};

TEST_P(WBQuitDuringAPostTest, AbandonsThePostAndEndsTheProgramAtOnce)
{
    const PendingPost& post = GetParam();
    makeLibraryWithDeletedNote(post.crashReport);
    if (HasFatalFailure())
        return;
    useServer();
    const QDateTime reported = lastCrashReport();
    if (post.crashReport) {
        // The report goes before the log is this run's: what is said of it is on standard error.
        run.process().setProcessChannelMode(QProcess::SeparateChannels);
        ASSERT_TRUE(run.start({QStringLiteral("-S")}));
        const QString window = WBProgramRun::waitForWindow(QStringLiteral("^Crash Report$"));
        ASSERT_FALSE(window.isEmpty());
        // The address is filled in from the user's card; Return sends.
        ASSERT_TRUE(WBProgramRun::key(window, QStringLiteral("Return")));
    } else {
        ASSERT_TRUE(run.start());
        const QDBusMessage reply = run.call(
            QStringLiteral("OpenURL"), {QStringLiteral("warblet-support://support@warblet.org")});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        const QString form = WBProgramRun::waitForWindow(QStringLiteral("^Email Support$"));
        ASSERT_FALSE(form.isEmpty());
        ASSERT_TRUE(WBProgramRun::key(form, QStringLiteral("Tab")));
        ASSERT_TRUE(WBProgramRun::type(form, QStringLiteral("Nothing is heard.")));
        // Send sits in the bottom right corner.
        const QSize size = WBWindowProbe().clientGeometry(WBWindowProbe::windowFromId(form)).size();
        ASSERT_FALSE(size.isEmpty());
        ASSERT_TRUE(WBProgramRun::click(form, size.width() - 50, size.height() - 25));
    }
    ASSERT_TRUE(server.waitForRequests(1, WBProgramRun::kReactionMs));
    // The answer is awaited: the program goes on answering meanwhile.
    ASSERT_TRUE(WBProgramRun::waitForAnswer());

    // Nobody answers the post (its own timeout is 30 s): the quit gives it up.
    quitAndWaitForTheEnd(post.bySignal);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(run.process().exitCode(), 0);
    const QByteArray said =
        post.crashReport ? run.process().readAllStandardError() : WBReadLog(home);
    EXPECT_TRUE(said.contains("abandoned before its answer")) << said.constData();
    // Nothing that was to be saved is lost: the purge and the save of the quit, and the date of
    // the crash report that Cancel would store.
    EXPECT_EQ(storedNotes(), 0);
    EXPECT_EQ(WBReadFile(trashedNote()), QByteArray("take"));
    if (post.crashReport) {
        EXPECT_GT(lastCrashReport(), reported);
    }
}

INSTANTIATE_TEST_SUITE_P(Posts, WBQuitDuringAPostTest,
                         testing::Values(PendingPost{"SupportRequestQuitOverTheBus", false, false},
                                         PendingPost{"SupportRequestSIGTERM", false, true},
                                         PendingPost{"CrashReportQuitOverTheBus", true, false},
                                         PendingPost{"CrashReportSIGTERM", true, true}),
                         [](const testing::TestParamInfo<PendingPost>& info) {
                             return info.param.name;
                         });

// A library that cannot be saved at the quit: the place of the notes store's journal is taken
// by a folder, which no user (root neither) can write a journal into.
class WBQuitWithUnsavableLibraryTest : public WBQuitProgramTest
{
protected:
    void SetUp() override
    {
        makeLibraryWithDeletedNote(false);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(run.start({QStringLiteral("-S")}));
        ASSERT_TRUE(QDir().mkpath(journal()));
    }

    QString journal() const { return notesStore() + QStringLiteral("-journal"); }

    // The mapped window whose name, as the window manager reads it, is the text.
    static QString windowNamed(const QString& name)
    {
        for (const QString& window : WBProgramRun::windowIds(QStringLiteral(".*")))
            if (WBProgramRun::title(window) == name)
                return window;
        return QString();
    }

    // Nothing was saved: the deleted note is still stored, and its file where it was.
    void expectNothingSaved()
    {
        ASSERT_TRUE(QDir(journal()).removeRecursively());
        EXPECT_EQ(storedNotes(), 1);
        EXPECT_EQ(WBReadFile(deletedNote()), QByteArray("take"));
    }
};

TEST_F(WBQuitWithUnsavableLibraryTest, SIGTERMLogsWhatWasNotSavedAndWhereAndEndsAtOnce)
{
    if (HasFatalFailure())
        return;
    // No question is put: nobody answers one when the session ends.
    quitAndWaitForTheEnd(true);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(run.process().exitCode(), 0);
    const QByteArray log = WBReadLog(home);
    EXPECT_TRUE(log.contains("could not be saved")) << log.constData();
    EXPECT_TRUE(log.contains(QFile::encodeName(notesStore()))) << log.constData();
    expectNothingSaved();
}

TEST_F(WBQuitWithUnsavableLibraryTest, TheScriptingQuitStillAsks)
{
    if (HasFatalFailure())
        return;
    EXPECT_EQ(run.call(QStringLiteral("Quit")).type(), QDBusMessage::ReplyMessage);
    const QString error = WBProgramRun::waitForWindow(QStringLiteral("could not be saved"));
    ASSERT_FALSE(error.isEmpty());
    ASSERT_TRUE(WBProgramRun::key(error, QStringLiteral("Return")));
    // "Quit anyway?" has no title of its own: the window manager's name for it is the program's.
    QString question;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            question = windowNamed(QStringLiteral("Warblet"));
            return !question.isEmpty();
        },
        WBProgramRun::kReactionMs));
    // Cancel: the program stays.
    ASSERT_TRUE(WBProgramRun::key(question, QStringLiteral("Escape")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowNamed(QStringLiteral("Warblet")).isEmpty(); },
                                WBProgramRun::kReactionMs));
    ASSERT_TRUE(WBProgramRun::waitForAnswer());
    EXPECT_EQ(run.process().state(), QProcess::Running);
    expectNothingSaved();
    EXPECT_TRUE(run.quit());
}

// Where the program's windows stand when the reminders question comes up.
struct TrayQuit
{
    const char* name;
    bool recorderShown; // else no window of the program is shown
};

class WBQuitFromTheTrayTest : public WBQuitProgramTest, public testing::WithParamInterface<TrayQuit>
{
protected:
    void TearDown() override
    {
        WBQuitProgramTest::TearDown();
        host.stop();
    }

    WBTestStatusNotifierHost host;
    // The desktop has no window manager: the focus and the stack are the program's own doing.
    WBWindowProbe windows;
};

TEST_P(WBQuitFromTheTrayTest, BringsTheRemindersQuestionInFrontOfAnotherProgram)
{
    const TrayQuit& setting = GetParam();
    // An armed reminder; no waking from sleep (the wake helper's install would only be refused).
    ASSERT_TRUE(WBWriteFile(settingsFile(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                            "<plist version=\"1.0\"><dict>"
                                            "<key>wakeFromSleep</key><false/>"
                                            "</dict></plist>\n"));
    ASSERT_TRUE(WBWriteFile(
        mainStore(),
        withArmedReminder("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<warblet-store "
                          "identifier=\"0C3D6A52-8A43-4E0C-9E3B-2B0C8C1D5E61\" version=\"1\">"
                          "</warblet-store>\n")));

    // A panel with a tray on the session bus: Warblet starts in the tray.
    ASSERT_TRUE(host.start(WBProgramRun::kReactionMs)) << host.error().toStdString();
    ASSERT_TRUE(run.start(setting.recorderShown ? QStringList() : QStringList{"-S"}));
    const QString item = host.waitForItem(WBProgramRun::kReactionMs);
    ASSERT_FALSE(item.isEmpty());
    WBWindowProbe::Window recorder = 0;
    if (setting.recorderShown) {
        recorder =
            WBWindowProbe::windowFromId(WBProgramRun::waitForWindow(QStringLiteral("^Warblet$")));
        ASSERT_NE(recorder, 0u);
    }

    // Another program's window is in front and has the keyboard.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Another Program"));
    other.resize(900, 700);
    other.show();
    const WBWindowProbe::Window otherWindow = WBWindowProbe::Window(other.winId());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    WBProgramRun::xdotool({QStringLiteral("windowraise"), QString::number(otherWindow)});
    WBProgramRun::xdotool(
        {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(otherWindow)});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return windows.focusedWindow() == otherWindow &&
                   windows.stackingOrder().value(0) == otherWindow;
        },
        WBProgramRun::kReactionMs))
        << "focus " << windows.focusedWindow();

    WBTrayMenu menu(item);
    ASSERT_TRUE(menu.click(QStringLiteral("Quit Warblet"))) << menu.error().toStdString();
    const QString question = WBProgramRun::waitForWindow(QStringLiteral("^You Have Reminders!$"));
    ASSERT_FALSE(question.isEmpty());
    const WBWindowProbe::Window questionWindow = WBWindowProbe::windowFromId(question);
    // The question is on top with the keyboard; the program's window comes before the other.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return windows.focusedWindow() == questionWindow &&
                   windows.stackingOrder().value(0) == questionWindow;
        },
        WBProgramRun::kReactionMs))
        << "focus " << windows.focusedWindow() << ", stack " << idsText(windows.stackingOrder())
        << ", question " << question.toStdString();
    if (setting.recorderShown) {
        const QList<WBWindowProbe::Window> order = windows.stackingOrder();
        EXPECT_LT(order.indexOf(recorder), order.indexOf(otherWindow)) << idsText(order);
    }

    // A quit over the bus while the question is up: Cancel answers the tray's quit, and the
    // bus's quit, which does not ask, follows.
    EXPECT_EQ(run.call(QStringLiteral("Quit")).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(WBProgramRun::waitForAnswer());
    EXPECT_EQ(run.process().state(), QProcess::Running);
    EXPECT_EQ(WBProgramRun::windowId(QStringLiteral("^You Have Reminders!$")), question);
    ASSERT_TRUE(WBProgramRun::key(question, QStringLiteral("Escape")));
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.process().exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, WBQuitFromTheTrayTest,
                         testing::Values(TrayQuit{"RecorderShown", true},
                                         TrayQuit{"NoWindowShown", false}),
                         [](const testing::TestParamInfo<TrayQuit>& info) {
                             return info.param.name;
                         });

} // namespace
