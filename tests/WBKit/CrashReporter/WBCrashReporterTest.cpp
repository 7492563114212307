// The crash check at launch and the crash-report window with its post.

#include "WBCrashReporter.h"
#include "WBAlertPresenter.h"
#include "WBCrashLogWriter.h"
#include "WBCrashReportWindowController.h"
#include "WBMeCard.h"
#include "WBPaletteContrast.h"
#include "WBReadableColors.h"
#include "WBSupportService.h"
#include "WBTestHTTPServer.h"
#include "WBTestHome.h"
#include "WBUserDefaults.h"
#include "WBWithoutLibrary.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The rule of 80 stars that frames the log's name in a report and stands before the main log's
// part.
const QString kStars = QString(80, QLatin1Char('*'));
const QString kDateKey = QStringLiteral("WBCrashReporterLastCrashReportDate");
const QString kSeparator = QLatin1String(WBCrashLogWriter::kEntrySeparator);

QDateTime fromReferenceDate(double seconds)
{
    // The offset is the seconds from the start of 1970 to the start of 2001 in UTC, so 0 s here
    // becomes 978307200000 ms since the epoch.
    return QDateTime::fromMSecsSinceEpoch(qint64((seconds + 978307200.0) * 1000.0), Qt::UTC);
}

// Gives each test a home folder, a local HTTP server and a defaults file of its own, and records
// alerts instead of showing them. The usual course is crashedAfterLastReport(), which makes a
// crash worth offering, then check(), which opens the modal window and acts on it from a timer.
// What the window showed is left in shownReport and shownMandatory.
class WBCrashReporterTest : public testing::Test
{
protected:
    using WindowAction = std::function<void(WBCrashReportWindowController*)>;

    // Stays the first member: the paths below are built from it, and being destroyed last it keeps
    // the folder until the defaults are gone.
    WBTestHome home;
    WBTestHTTPServer server;
    std::unique_ptr<WBUserDefaults> defaults;
    QString folder = home.file("CrashReporter");
    QString crashLog = home.file("CrashReporter/warblet.crash.log");
    QString mainLog = home.file("warblet.log");
    QStringList alerts;
    QStringList alertMessages;
    // Taken before the test runs, so a stored date at or after it can only have been written
    // during the test.
    double now = WBCrashReporter::secondsSinceReferenceDate(QDateTime::currentDateTimeUtc());

    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        // The window fills its email field from EMAIL; the address of whoever runs the tests must
        // not get into the expected texts.
        home.setVariable("EMAIL", QString());
        defaults = std::make_unique<WBUserDefaults>(home.file("org.warblet.Warblet.plist"));
        defaults->setObject(QStringLiteral("supportServiceHost"), server.hostSetting());
        QDir().mkpath(folder);
        writeFile(mainLog, "warblet[100] INFO -- Starting\n");
        // Answers 0 at once, so that an alert does not hold up a test with nobody there to dismiss
        // it.
        WBAlertPresenter::setPresenter([this](const WBAlert& alert) {
            alerts.append(alert.title);
            alertMessages.append(alert.message);
            return 0;
        });
    }

    // The presenter holds a pointer to this fixture and has to go before the fixture does.
    void TearDown() override { WBAlertPresenter::setPresenter({}); }

    static void writeFile(const QString& path, const QByteArray& contents,
                          std::optional<QDateTime> modified = std::nullopt)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        // Written out before the time is set: bytes still in the buffer would reach the file at
        // its closing and set its time to the present.
        file.flush();
        if (modified) {
            ASSERT_TRUE(file.setFileTime(*modified, QFileDevice::FileModificationTime));
        }
    }

    // A crash log modified a minute ago, after a report an hour ago.
    void crashedAfterLastReport(const QByteArray& contents)
    {
        defaults->setObject(kDateKey, now - 3600);
        writeFile(crashLog, contents, fromReferenceDate(now - 60));
    }

    // The reporter works on the test's own defaults, crash folder and main log; tests of a slow or
    // silent server pass another timeout.
    WBCrashReporter reporter(int timeoutMs = 5000)
    {
        return WBCrashReporter(*defaults, {folder, {QStringLiteral("warblet.crash.log")}, mainLog},
                               timeoutMs);
    }

    // Runs the check; the action is taken on the window once it shows (Cancel when there is
    // none). Answers whether the window was shown.
    bool check(bool emailMandatory, WindowAction action = {},
               WBCrashReporter* customReporter = nullptr)
    {
        // Stays empty when no window shows, so a report left from an earlier check in the same
        // test cannot pass for a new one.
        shownReport.clear();
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // checkForCrash() does not return while the window is up, so the window is found from
            // a timer that its event loop runs.
            auto* window =
                qobject_cast<WBCrashReportWindowController*>(QApplication::activeModalWidget());
            if (!window || !window->isVisible())
                return;
            // Stopped before the action: send() runs an event loop too, and a further tick in it
            // would start the action a second time.
            poll.stop();
            // Read before the action, which may close the window.
            shownReport = window->crashReportLog();
            shownMandatory = window->isEmailMandatory();
            if (action)
                action(window);
            else
                window->cancel();
        });
        poll.start();
        WBCrashReporter standard = reporter();
        // A test passes its own reporter for another timeout, or to call closeWindow() on the very
        // one that shows the window.
        return (customReporter ? customReporter : &standard)->checkForCrash(emailMandatory);
    }

    // Runs the check, sending from the window and then cancelling it (a failed post keeps the
    // window up for another try); how long the send took.
    qint64 checkSendingThenCancelling(WBCrashReporter* customReporter = nullptr)
    {
        // Remains -1 when no window came up to send from.
        qint64 elapsed = -1;
        EXPECT_TRUE(check(
            false,
            [&](WBCrashReportWindowController* window) {
                QElapsedTimer clock;
                clock.start();
                // Returns once the post has ended, so the clock covers the whole of it.
                window->send();
                elapsed = clock.elapsed();
                EXPECT_TRUE(window->isVisible());
                window->cancel();
            },
            customReporter));
        return elapsed;
    }

    // The report's part for the newest entry of the crash log.
    static QString entryReport(const QString& entry)
    {
        // The log's name stands between two rules of stars, with the entry after a blank line.
        return QStringLiteral("\n\n") + kStars + QStringLiteral("\nwarblet.crash.log\n\n") +
               kStars + QStringLiteral("\n\n") + entry;
    }

    QString expectedReport(const QString& entry,
                           const QString& log = QStringLiteral("warblet[100] INFO -- Starting\n"))
    {
        // Nothing is put between the entry and the next rule: "Signal: SIGSEGV\n" brings its own
        // line break, while the text for an unreadable report has the stars right behind it.
        return entryReport(entry) + kStars + QStringLiteral("\n\n") + log;
    }

    QString shownReport;
    bool shownMandatory = false;
};

// A crash log, its age against the last report, and the entry that the window should show for it.
struct CheckCase
{
    const char* name;
    // An empty array still writes a file, of no bytes; only nullopt leaves the file out.
    std::optional<QByteArray> contents; // none: no crash log
    double modifiedAfterLastReport;     // seconds
    const char* shownEntry;             // null: no window
};

// Joins the fixture to a row of the table, so that each row runs with a fresh home, server and
// defaults.
class WBCrashReporterCheckTest : public WBCrashReporterTest,
                                 public testing::WithParamInterface<CheckCase>
{
};

} // namespace

// Dates the crash log relative to a report of an hour ago: 60 puts it 3540 s before now, -60 puts
// it 3660 s before now. When the window shows, the stored date must move up to the present; when
// it does not, the date must stay exactly as it was, as nothing was offered.
TEST_P(WBCrashReporterCheckTest, Table)
{
    const CheckCase& testCase = GetParam();
    const double lastReport = now - 3600;
    defaults->setObject(kDateKey, lastReport);
    if (testCase.contents)
        writeFile(crashLog, *testCase.contents,
                  fromReferenceDate(lastReport + testCase.modifiedAfterLastReport));
    const bool shown = check(false);
    EXPECT_EQ(shown, testCase.shownEntry != nullptr);
    if (testCase.shownEntry) {
        EXPECT_EQ(shownReport, expectedReport(QString::fromUtf8(testCase.shownEntry)));
        EXPECT_GE(defaults->doubleForKey(kDateKey), now);
    } else {
        EXPECT_EQ(defaults->doubleForKey(kDateKey), lastReport);
    }
}

// The border is strict: a log 60 s newer than the last report is offered, one of the same instant
// is not. A log that is blank as a whole shows no window, but a blank entry behind a separator
// does, with the text for an unreadable report, since there was a crash before it. Each byte that
// is not UTF-8 becomes one U+FFFD, so two bad bytes give two.
INSTANTIATE_TEST_SUITE_P(
    CrashLogs, WBCrashReporterCheckTest,
    testing::Values(
        CheckCase{"newer", QByteArray("Signal: SIGSEGV\n"), 60, "Signal: SIGSEGV\n"},
        CheckCase{"several entries",
                  QByteArray("first crash\n\n\n**********\n\nsecond crash\n\n\n**********\n\n"
                             "newest crash\n"),
                  60, "newest crash\n"},
        CheckCase{"trailing separator", QByteArray("first crash\n\n\n**********\n\n"), 60,
                  "*** Couldn't read Report ***"},
        CheckCase{"not UTF-8", QByteArray("bad \xff\xfe byte\n"), 60, "bad \uFFFD\uFFFD byte\n"},
        CheckCase{"older", QByteArray("Signal: SIGSEGV\n"), -60, nullptr},
        CheckCase{"same instant", QByteArray("Signal: SIGSEGV\n"), 0, nullptr},
        CheckCase{"blank", QByteArray(" \n\t\n"), 60, nullptr},
        CheckCase{"empty", QByteArray(), 60, nullptr},
        CheckCase{"missing", std::nullopt, 0, nullptr}),
    [](const testing::TestParamInfo<CheckCase>& info) {
        // Test names take letters, digits and underscores, so "not UTF-8" becomes "not_UTF_8".
        std::string name = info.param.name;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// With no stored date there is nothing to compare with. The log is dated a minute ahead, so that
// its age cannot be the reason that it is not offered.
TEST_F(WBCrashReporterTest, FirstLaunchStoresTheDateAndShowsNothing)
{
    writeFile(crashLog, "an old crash\n", fromReferenceDate(now + 60));
    EXPECT_FALSE(check(true));
    EXPECT_TRUE(defaults->objectForKey(kDateKey).isValid());
    // The check runs a little after now was taken; 5 s leave room for that.
    EXPECT_NEAR(defaults->doubleForKey(kDateKey), now, 5.0);
}

// Cancel stores the date as sending does, so the unchanged log is not offered again. A log dated
// one second after the stored date is, and then with its newest entry alone.
TEST_F(WBCrashReporterTest, AfterCancelOnlyALaterCrashIsOffered)
{
    crashedAfterLastReport("Signal: SIGSEGV\n");
    EXPECT_TRUE(check(true));
    EXPECT_TRUE(shownMandatory);
    const double afterCancel = defaults->doubleForKey(kDateKey);
    EXPECT_GE(afterCancel, now);
    // Written to disk as a double, with its fraction of a second.
    WBUserDefaults reread(defaults->filePath());
    EXPECT_EQ(reread.objectForKey(kDateKey).typeId(), QMetaType::Double);
    EXPECT_EQ(reread.doubleForKey(kDateKey), afterCancel);

    EXPECT_FALSE(check(false));
    // Dated from the stored value rather than by the clock, so the test need not sleep to make the
    // log newer.
    writeFile(crashLog, "Signal: SIGSEGV\n\n\n**********\n\nSignal: SIGBUS\n",
              fromReferenceDate(afterCancel + 1));
    EXPECT_TRUE(check(false));
    EXPECT_FALSE(shownMandatory);
    EXPECT_EQ(shownReport, expectedReport(QStringLiteral("Signal: SIGBUS\n")));
}

// Singles of this size lie 64 s apart, so rounding could hide a crash up to half a minute after
// the report.
TEST_F(WBCrashReporterTest, CrashSecondsAfterTheLastReportIsOffered)
{
    // 819275880 s as a single-precision float is 819275904: a crash ten seconds later would
    // look older than the report.
    defaults->setObject(kDateKey, 819275880.0);
    writeFile(crashLog, "Signal: SIGSEGV\n", fromReferenceDate(819275890.0));
    EXPECT_TRUE(check(false));
}

// A crash is still offered without the main log: the report keeps the rule of stars and ends after
// it.
TEST_F(WBCrashReporterTest, MissingMainLogLeavesItsPartEmpty)
{
    QFile::remove(mainLog);
    crashedAfterLastReport("Signal: SIGSEGV\n");
    EXPECT_TRUE(check(false));
    EXPECT_EQ(shownReport, expectedReport(QStringLiteral("Signal: SIGSEGV\n"), QString()));
    EXPECT_GE(defaults->doubleForKey(kDateKey), now);
}

TEST_F(WBCrashReporterTest, CrashLogsThatCannotBeReadAreSkipped)
{
    defaults->setObject(kDateKey, now - 3600);
    // Newer than the last report, so that the age of the file is not what keeps it from being
    // offered.
    const QDateTime modified = fromReferenceDate(now - 60);
    const std::function<void()> cases[] = {
        // The crash folder is a file.
        [&] {
            QDir(folder).removeRecursively();
            writeFile(folder, "not a folder", modified);
        },
        // A folder stands where the log should be.
        [&] {
            QDir(folder).removeRecursively();
            QDir().mkpath(crashLog);
        },
        // A link to nowhere.
        [&] {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            QFile::link(home.file("nowhere.log"), crashLog);
        },
    };
    for (const auto& setUp : cases) {
        setUp();
        EXPECT_FALSE(check(false));
        // The date stays at the last report, so a crash log that can be read at a later launch is
        // still measured against that.
        EXPECT_EQ(defaults->doubleForKey(kDateKey), now - 3600);
    }
}

TEST_F(WBCrashReporterTest, UnreadableCrashLogIsSkipped)
{
    // Root reads files whatever their permissions, so the check would find the crash and show its
    // window.
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not hold for root";
    crashedAfterLastReport("Signal: SIGSEGV\n");
    QFile::setPermissions(crashLog, QFileDevice::Permissions());
    EXPECT_FALSE(check(false));
    // First the log alone could not be read; now the folder cannot be searched either, so even the
    // log's date is out of reach.
    QFile::setPermissions(folder, QFileDevice::Permissions());
    EXPECT_FALSE(check(false));
    // The owner's rights come back so that the temporary home can be removed.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(WBCrashReporterTest, ALinkOrAFIFOInTheCrashLogsPlaceIsNotRead)
{
    defaults->setObject(kDateKey, now - 3600);
    writeFile(home.file("elsewhere.log"), "Signal: SIGILL\n", fromReferenceDate(now - 60));
    const QByteArray path = QFile::encodeName(crashLog);
    const std::function<void()> cases[] = {
        [&] { ASSERT_TRUE(QFile::link(home.file("elsewhere.log"), crashLog)); },
        // Nobody writes to it: a reader that waits on it would hang the launch.
        [&] { ASSERT_EQ(::mkfifo(path.constData(), 0600), 0); },
    };
    for (const auto& setUp : cases) {
        // Frees the path for the next case; of a link this removes the link itself, not the file
        // it leads to.
        QFile::remove(crashLog);
        setUp();
        // A reader that waits is ended by the alarm, and the test with it.
        ::alarm(10);
        EXPECT_FALSE(check(false));
        ::alarm(0);
        EXPECT_EQ(defaults->doubleForKey(kDateKey), now - 3600);
    }
}

// The crash is offered all the same, but the lines behind the link must not get into a report that
// is sent away.
TEST_F(WBCrashReporterTest, ALinkOrAFIFOInTheMainLogsPlaceLeavesItsPartEmpty)
{
    writeFile(home.file("elsewhere.log"), "secret lines\n");
    const std::function<void()> cases[] = {
        [&] { ASSERT_TRUE(QFile::link(home.file("elsewhere.log"), mainLog)); },
        [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(mainLog).constData(), 0600), 0); },
    };
    for (const auto& setUp : cases) {
        QFile::remove(mainLog);
        setUp();
        // Needed in each round: the check before it moved the stored date to the present, and the
        // crash log would no longer count as newer.
        crashedAfterLastReport("Signal: SIGSEGV\n");
        ::alarm(10);
        EXPECT_TRUE(check(false));
        ::alarm(0);
        EXPECT_EQ(shownReport, expectedReport(QStringLiteral("Signal: SIGSEGV\n"), QString()));
    }
}

namespace {

// The bytes handed to lastEntry() and the text it should make of them.
struct EntryCase
{
    const char* name;
    QByteArray log;
    // Whether the bytes are the complete file, and not just its end.
    bool wholeFile;
    QString entry; // what the report shows
};

// Needs no home, server or window, as lastEntry() works on the bytes it is given.
class WBCrashReporterEntryTest : public testing::TestWithParam<EntryCase>
{
};

const qint64 kBound = WBCrashReporter::kMaximumEntryBytes;

// The number is that of the bytes kept, not of those left out.
QString cutNote(qint64 bytes)
{
    return QString::fromLatin1(WBCrashReporter::kCutNote).arg(bytes);
}

} // namespace

TEST_P(WBCrashReporterEntryTest, IsTheNewestUpToTheBound)
{
    EXPECT_EQ(WBCrashReporter::lastEntry(GetParam().log, GetParam().wholeFile), GetParam().entry);
}

// In LinesBeyondTheBound the log is 11 bytes over the bound, so its end starts at the run of x.
// The cut falls behind the next line break and keeps "last line\n", 10 bytes. NoSeparatorInTheTail
// has no line break in its end, which is kept whole. In CutInsideACharacter the end starts with
// the second byte of a two-byte character; that byte is dropped, leaving kBound - 1 bytes: kBound
// / 2 - 1 characters and the "a". A blank whole file gives no entry, a blank entry behind a
// separator gives the text for an unreadable report.
INSTANTIATE_TEST_SUITE_P(
    Tails, WBCrashReporterEntryTest,
    testing::Values(
        EntryCase{"AtTheBound", "old" + kSeparator.toUtf8() + QByteArray(kBound, 'x'), false,
                  QString(kBound, QLatin1Char('x'))},
        EntryCase{"WholeFileAtTheBound", QByteArray(kBound, 'x'), true,
                  QString(kBound, QLatin1Char('x'))},
        // Beyond the bound: cut at the first line that starts in the bound's worth at its end.
        EntryCase{"LinesBeyondTheBound",
                  "first line\n" + QByteArray(kBound - 11, 'x') + "\nlast line\n", true,
                  cutNote(10) + QStringLiteral("last line\n")},
        EntryCase{"NoSeparatorInTheTail",
                  QByteArray(100, 'a') + "\n" + QByteArray(kBound + 100, 'b'), false,
                  cutNote(kBound) + QString(kBound, QLatin1Char('b'))},
        // One line with no end: cut at a character, never inside one.
        EntryCase{"CutInsideACharacter", QByteArray("\xc3\xa9").repeated(kBound) + "a", false,
                  cutNote(kBound - 1) + QString(kBound / 2 - 1, QChar(0xe9)) + QStringLiteral("a")},
        EntryCase{"BlankWholeFile", " \n\t", true, QString()},
        EntryCase{"BlankEntry", "crash" + kSeparator.toUtf8() + " \n", true,
                  QLatin1String(WBCrashReporter::kUnreadableReport)}),
    [](const testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

// Asks the reporter directly, without the window. The exact comparison shows that nothing of the
// earlier crashes and no note of a cut gets into the report.
TEST_F(WBCrashReporterTest, ALargeCrashLogIsReadOnlyAtItsEnd)
{
    // 50 MB of earlier crashes, then a newest one.
    QByteArray crashes;
    for (int line = 0; crashes.size() < 1024 * 1024; ++line)
        crashes += "frame " + QByteArray::number(line) + " libwarblet.so(+0x1234)[0x7f00]\n";
    // Each megabyte ends in a separator, so the newest entry begins right behind the last one.
    crashes = (crashes + kSeparator.toUtf8()).repeated(50);
    crashedAfterLastReport(crashes + "Signal: SIGBUS\n");
    EXPECT_EQ(reporter().crashReportsSince(now - 3600),
              entryReport(QStringLiteral("Signal: SIGBUS\n")));
}

// The main log follows the same rule as a long entry: its last bytes, from the first full line on,
// behind a note of how many were kept.
TEST_F(WBCrashReporterTest, ALargeMainLogIsCutToItsEnd)
{
    QByteArray log;
    for (int line = 0; log.size() < 1024 * 1024; ++line)
        log += "warblet[100] line " + QByteArray::number(line) + "\n";
    writeFile(mainLog, log);
    crashedAfterLastReport("Signal: SIGSEGV\n");
    EXPECT_TRUE(check(false));
    const QByteArray end = log.right(WBCrashReporter::kMaximumMainLogBytes);
    // The first line of the end is most likely cut in two, so it goes up to its line break; the
    // note then counts fewer bytes than the bound.
    const QByteArray kept = end.mid(end.indexOf('\n') + 1);
    EXPECT_EQ(shownReport, expectedReport(QStringLiteral("Signal: SIGSEGV\n"),
                                          cutNote(kept.size()) + QString::fromUtf8(kept)));
}

// Goes through the window's own fields and button, and compares the whole request, as the service
// reads this exact form.
TEST_F(WBCrashReporterTest, SendPostsTheReportAsTheServiceExpectsIt)
{
    crashedAfterLastReport("Signal: SIGSEGV\n");
    int result = -1;
    EXPECT_TRUE(check(true, [&](WBCrashReportWindowController* window) {
        window->findChild<QLineEdit*>(QStringLiteral("email"))
            ->setText(QStringLiteral("Ann <ann@example.com>"));
        window->findChild<QPlainTextEdit*>(QStringLiteral("description"))
            ->setPlainText(QStringLiteral("It froze."));
        // Connected before the click, since a successful send closes the window at once. 1 stands
        // for sent; closing without sending gives 0.
        QObject::connect(window, &QDialog::finished, [&](int code) { result = code; });
        window->findChild<QPushButton*>(QStringLiteral("send"))->click();
    }));
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char(',')).toStdString();
    ASSERT_EQ(server.requests().size(), 1);
    const WBTestHTTPServer::Request& request = server.requests().first();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.path, QByteArray("/email/crash_report"));
    EXPECT_EQ(request.headers.value("user-agent"), QByteArray("WBCrashReporter"));
    EXPECT_EQ(request.headers.value("content-type"),
              QByteArray("multipart/form-data; boundary=0xKhTmLbOuNdArY"));
    // Two form parts: the product, then the crash log with the address and description ahead of
    // it. The lines around the report end in CRLF, while the report keeps its own plain line
    // breaks.
    EXPECT_EQ(request.body,
              QByteArray("--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; "
                         "name=\"product\"\r\n\r\nwarblet\r\n--0xKhTmLbOuNdArY\r\n"
                         "Content-Disposition: form-data; name=\"crashlog\"\r\n\r\n"
                         "Email: Ann <ann@example.com>\r\nDescription: It froze.\r\n\r\n"
                         "###\r\n\r\n") +
                  expectedReport(QStringLiteral("Signal: SIGSEGV\n")).toUtf8() +
                  QByteArray("\r\n--0xKhTmLbOuNdArY--\r\n"));
    EXPECT_GE(defaults->doubleForKey(kDateKey), now);
}

// An address of nothing but spaces counts as missing. The alert comes up, the window stays for the
// user to fill in, and no request goes out.
TEST_F(WBCrashReporterTest, RequiredEmailAddressIsAskedFor)
{
    crashedAfterLastReport("Signal: SIGSEGV\n");
    EXPECT_TRUE(check(true, [&](WBCrashReportWindowController* window) {
        window->findChild<QLineEdit*>(QStringLiteral("email"))->setText(QStringLiteral("   "));
        window->send();
        EXPECT_EQ(alerts, QStringList{QStringLiteral("Email address required")});
        EXPECT_TRUE(window->isVisible());
        // A span in which a request would reach the server: nothing may.
        QTest::qWait(100);
        EXPECT_TRUE(server.requests().isEmpty());
        window->cancel();
    }));
    EXPECT_TRUE(server.requests().isEmpty());
}

// Takes the same three spaces that are refused when the address is required. They arrive
// untrimmed: with the space after the colon, four stand before the line break.
TEST_F(WBCrashReporterTest, OptionalEmailAddressIsSentAsTyped)
{
    crashedAfterLastReport("Signal: SIGSEGV\n");
    EXPECT_TRUE(check(false, [&](WBCrashReportWindowController* window) {
        window->findChild<QLineEdit*>(QStringLiteral("email"))->setText(QStringLiteral("   "));
        window->send();
    }));
    EXPECT_TRUE(alerts.isEmpty());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests().first().body.contains("Email:    \r\nDescription: \r\n"));
}

// The user must not lose what was typed when the server fails: after the alert both fields keep
// their text and Send can be used again.
TEST_F(WBCrashReporterTest, FailedPostIsShownAndTheWindowStaysForAnotherTry)
{
    server.setStatus(500);
    crashedAfterLastReport("Signal: SIGSEGV\n");
    EXPECT_TRUE(check(true, [&](WBCrashReportWindowController* window) {
        auto* email = window->findChild<QLineEdit*>(QStringLiteral("email"));
        auto* description = window->findChild<QPlainTextEdit*>(QStringLiteral("description"));
        email->setText(QStringLiteral("ann@example.com"));
        description->setPlainText(QStringLiteral("Typed before"));
        window->send();
        EXPECT_EQ(alerts, QStringList{QStringLiteral("Failed to send message")});
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(email->text(), QStringLiteral("ann@example.com"));
        EXPECT_EQ(description->toPlainText(), QStringLiteral("Typed before"));
        EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("send"))->isEnabled());
        // The second try succeeds and closes the window itself, which is why no cancel follows;
        // without that the check would not return.
        server.setStatus(200);
        window->send();
    }));
    EXPECT_EQ(alerts.size(), 1);
    // Both tries reached the server, and only the first brought an alert.
    EXPECT_EQ(server.requests().size(), 2);
}

// The post has to end by itself at the reporter's timeout of 800 ms. The lower limit of 700 shows
// that it did wait for an answer, with some slack for the timer; the upper one leaves room for a
// slow machine.
TEST_F(WBCrashReporterTest, ServerThatNeverAnswersFailsWithinTheTimeout)
{
    server.setAnswers(false);
    crashedAfterLastReport("Signal: SIGSEGV\n");
    WBCrashReporter quick = reporter(800);
    const qint64 elapsed = checkSendingThenCancelling(&quick);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Failed to send message")});
    EXPECT_GE(elapsed, 700);
    EXPECT_LT(elapsed, 5000);
    // The date is stored although nothing was delivered, as the window was cancelled afterwards.
    EXPECT_GE(defaults->doubleForKey(kDateKey), now);
}

// The program quits while the report is on its way to a server that never answers: the post is
// given up, and the window closes as Cancel does, with nothing more to answer.
TEST_F(WBCrashReporterTest, AQuitDuringThePostAbandonsItAndClosesTheWindowAsCancelDoes)
{
    server.setAnswers(false);
    crashedAfterLastReport("Signal: SIGSEGV\n");
    // The timeout of 60 s is far beyond the 30 s allowed below, so an early end can only come from
    // closeWindow().
    WBCrashReporter patient = reporter(60000);
    // Becomes null by itself when the window is deleted, unlike a plain pointer.
    QPointer<WBCrashReportWindowController> shown;
    qint64 elapsed = -1;
    QElapsedTimer clock;
    EXPECT_TRUE(check(
        false,
        [&](WBCrashReportWindowController* window) {
            shown = window;
            // The quit comes once the server has the request, from the post's own event loop.
            QTimer::singleShot(0, [&] {
                ASSERT_TRUE(server.waitForRequests(1));
                EXPECT_TRUE(shown->isSending());
                // Starts at the quit, not at the send, so what is measured is how long the post
                // takes to give up.
                clock.start();
                patient.closeWindow();
            });
            window->send();
            elapsed = clock.elapsed();
        },
        &patient));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char(',')).toStdString();
    EXPECT_LT(elapsed, 30000) << "the post waited for its timeout";
    EXPECT_GE(defaults->doubleForKey(kDateKey), now);
    // Nothing is up any more to close.
    patient.closeWindow();
}

// Closed for a quit before Send, the window answers as after Cancel.
TEST_F(WBCrashReporterTest, AQuitBeforeSendClosesTheWindowAsCancelDoes)
{
    crashedAfterLastReport("Signal: SIGSEGV\n");
    // Passed to check() below, as closeWindow() has to be called on the reporter whose window is
    // up.
    WBCrashReporter patient = reporter();
    EXPECT_TRUE(check(
        true, [&](WBCrashReportWindowController*) { patient.closeWindow(); }, &patient));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_GE(defaults->doubleForKey(kDateKey), now);
    // A later launch offers only a later crash.
    EXPECT_FALSE(check(true));
}

// The defaults still name the address of the closed server, so the connection itself fails, and
// that must end in the same alert as a bad answer.
TEST_F(WBCrashReporterTest, StoppedServerFails)
{
    server.close();
    crashedAfterLastReport("Signal: SIGSEGV\n");
    EXPECT_TRUE(check(false, [&](WBCrashReportWindowController* window) {
        window->send();
        EXPECT_TRUE(window->isVisible());
        window->cancel();
    }));
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Failed to send message")});
}

namespace {

// A way for the server to answer, and the reason that the alert must give for it.
struct AnswerCase
{
    const char* name;
    WBTestHTTPServer::Body body;
    // Whether the first answer sends the post on to a second server.
    bool redirected;
    // What the failure alert says happened.
    const char* says;
};

// Runs the whole way from crash log to alert once for each kind of answer.
class WBCrashReporterAnswerTest : public WBCrashReporterTest,
                                  public testing::WithParamInterface<AnswerCase>
{
};

} // namespace

// Answers that would keep the post going (and the window blocked) end it soon with the failure
// alert, which says what happened; a redirect elsewhere is not followed.
TEST_P(WBCrashReporterAnswerTest, FailsSoonWithTheAlertSayingWhatHappened)
{
    // A real server to be redirected to, so that a followed redirect would show as a connection.
    WBTestHTTPServer elsewhere;
    ASSERT_TRUE(elsewhere.listen());
    server.setBody(GetParam().body);
    if (GetParam().redirected)
        server.redirectNext(elsewhere.hostSetting().toLatin1() + "/email/crash_report");
    crashedAfterLastReport("Signal: SIGSEGV\n");
    // Uses the program's own timeout in place of the fixture's 5 s.
    WBCrashReporter standard = reporter(WBSupportService::kTimeoutMs);
    const qint64 elapsed = checkSendingThenCancelling(&standard);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Failed to send message")});
    ASSERT_EQ(alertMessages.size(), 1);
    // Compares the beginning alone, as the message may go on with details such as the port of the
    // second server.
    EXPECT_TRUE(alertMessages.first().startsWith(
        QStringLiteral("An error occurred while sending email: ") + QLatin1String(GetParam().says)))
        << alertMessages.first().toStdString();
    EXPECT_LT(elapsed, 15000);
    // A failed post must not be repeated without the user's asking.
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(elsewhere.connections(), 0);
}

// Both bodies that are too long name the limit of 64 KB: one runs on without end, the other
// announces its size beforehand. The drip stays small but is ended 5 s after its start, well
// within the 15 s that the test allows. The text for the redirect stops at the colon because the
// port follows it.
INSTANTIATE_TEST_SUITE_P(
    Answers, WBCrashReporterAnswerTest,
    testing::Values(AnswerCase{"EndlessBody", WBTestHTTPServer::Body::Endless, false,
                               "the answer is longer than 64 KB"},
                    AnswerCase{"OneGigabyteAnnounced", WBTestHTTPServer::Body::AnnouncedLimit,
                               false, "the answer is longer than 64 KB"},
                    AnswerCase{"OneByteDrip", WBTestHTTPServer::Body::Drip, false,
                               "the answer did not end within 5 s of its start"},
                    AnswerCase{"RedirectToAnotherServer", WBTestHTTPServer::Body::Empty, true,
                               "the web service sent the post on to http://127.0.0.1:"}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// Runs twice: the macro starts this case again where the module cannot be loaded and returns with
// the outcome, so the lines below it are reached in that inner run alone.
TEST_F(WBCrashReporterTest, WithoutTheNetworkModuleTheAlertSaysThatItIsMissing)
{
    const WBWithoutLibrary module(WB_NETWORK_MODULE);
    WB_RUN_WITHOUT_LIBRARY(module);
    crashedAfterLastReport("Signal: SIGSEGV\n");
    checkSendingThenCancelling();
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Failed to send message")});
    ASSERT_EQ(alertMessages.size(), 1);
    EXPECT_TRUE(alertMessages.first().startsWith(
        QStringLiteral("An error occurred while sending email: the network module of Warblet is "
                       "missing or cannot be loaded (")))
        << alertMessages.first().toStdString();
    // The user should not be sent to look at the connection when a part of the program is missing.
    EXPECT_FALSE(alertMessages.first().contains(QStringLiteral("internet")));
    EXPECT_TRUE(server.requests().isEmpty());
}

// Sends an entry of 5 MB to a silent server, so the post lasts its full second while a timer
// counts whether the event loop still turns.
TEST_F(WBCrashReporterTest, LargeCrashLogIsSentCutWhileTheWindowKeepsPainting)
{
    QByteArray entry;
    for (int line = 0; entry.size() < 5 * 1024 * 1024; ++line)
        entry += "frame " + QByteArray::number(line) + " libwarblet.so(+0x1234)[0x7f00]\n";
    crashedAfterLastReport("old crash" + kSeparator.toUtf8() + entry);
    server.setAnswers(false);
    WBCrashReporter quick = reporter(1000);
    int ticks = 0;
    EXPECT_TRUE(check(
        false,
        [&](WBCrashReportWindowController* window) {
            QTimer tick;
            QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
            tick.start(50);
            window->send();
            window->cancel();
        },
        &quick));
    // A free event loop gives about 20 ticks of 50 ms in that second; 5 leave room for a busy
    // machine, and a blocked one would give next to none.
    EXPECT_GE(ticks, 5);
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray body = server.requests().first().body;
    const QByteArray end = entry.right(WBCrashReporter::kMaximumEntryBytes);
    // The same cut as the report makes: the last bytes up to the bound, from the first full line
    // on.
    const QByteArray kept = end.mid(end.indexOf('\n') + 1);
    EXPECT_TRUE(body.contains(cutNote(kept.size()).toUtf8() + kept));
    EXPECT_FALSE(body.contains("frame 0 "));
    EXPECT_FALSE(body.contains("old crash"));
    // The 4096 bytes are room for the form's own lines, the rules of stars, the note and the short
    // main log.
    EXPECT_LT(body.size(), WBCrashReporter::kMaximumEntryBytes + 4096);
}

// Tab has to leave the description, which as a text editor would by default take it as a character
// and hold keyboard users there.
TEST_F(WBCrashReporterTest, TabInTheDescriptionMovesToTheEmailField)
{
    crashedAfterLastReport("Signal: SIGSEGV\n");
    EXPECT_TRUE(check(false, [&](WBCrashReportWindowController* window) {
        auto* email = window->findChild<QLineEdit*>(QStringLiteral("email"));
        auto* description = window->findChild<QPlainTextEdit*>(QStringLiteral("description"));
        // Keyboard focus takes effect in an active window, so the keys wait for that.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        description->setFocus();
        QTest::keyClicks(description, QStringLiteral("ab"));
        QTest::keyClick(description, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), email);
        EXPECT_EQ(description->toPlainText(), QStringLiteral("ab"));
        window->cancel();
    }));
}

// Builds the window directly, without a crash or a check, as only its starting text matters.
TEST_F(WBCrashReporterTest, EmailFieldStartsWithTheUsersCard)
{
    home.setVariable("EMAIL", QStringLiteral("ann@example.com"));
    WBCrashReportWindowController window(QUrl(), 1000);
    // The name depends on the account that runs the test, so both forms are allowed: the bare
    // address without a name, "Name <address>" with one.
    const QString name = WBMeCard::fullName();
    EXPECT_EQ(window.email(), name.isEmpty() ? QStringLiteral("ann@example.com")
                                             : name + QStringLiteral(" <ann@example.com>"));
    home.setVariable("EMAIL", QString());
    // Without an address the field is empty, even when the name is known.
    EXPECT_EQ(WBCrashReportWindowController(QUrl(), 1000).email(), QString());
}

// Closing by the title bar must end in the same state as Cancel: result 0, nothing sent, and the
// date stored so that this crash is not offered again.
TEST_F(WBCrashReporterTest, CloseBoxCountsAsCancel)
{
    crashedAfterLastReport("Signal: SIGSEGV\n");
    int result = -1;
    EXPECT_TRUE(check(false, [&](WBCrashReportWindowController* window) {
        QObject::connect(window, &QDialog::finished, [&](int code) { result = code; });
        window->close();
    }));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_GE(defaults->doubleForKey(kDateKey), now);
}

TEST_F(WBCrashReporterTest, EveryTextOfTheWindowReadsOnItsBackground)
{
    // The program's palette, as the application sets it; disabled text is exempt, as WCAG
    // exempts inactive controls.
    WBReadableColors::makeApplicationReadable();
    crashedAfterLastReport("Signal: SIGSEGV\n");
    // Stands until the window replaces it, so the test fails when no window was shown instead of
    // passing on an empty list.
    QStringList colours{QStringLiteral("not shown")};
    QStringList labels;
    EXPECT_TRUE(check(true, [&](WBCrashReportWindowController* window) {
        colours = WBUnreadableTextColours(window);
        labels = WBUnreadableDrawnLabels(window);
        window->cancel();
    }));
    // Compared as text rather than by count, so a failure prints which colours cannot be read.
    EXPECT_EQ(colours.join("; ").toStdString(), "");
    EXPECT_EQ(labels.join("; ").toStdString(), "");
}
