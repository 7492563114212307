// The whole program: a crash leaves a crash log, the next launch offers it in the crash-report
// window and posts it to the web service; the support URL opens the support-request form.
// The web service is a local server reached over plain HTTP on 127.0.0.1.

#include "WBProgramRun.h"
#include "WBPropertyList.h"
#include "WBTestFiles.h"
#include "WBTestHTTPServer.h"
#include "WBTestHome.h"
#include "WBWindowProbe.h"

#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The most the program has had resident, from the kernel's own count.
qint64 peakResidentKB(qint64 pid)
{
    for (const QByteArray& line :
         WBReadFile(QStringLiteral("/proc/%1/status").arg(pid)).split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Gives the window the keyboard focus, then types the text and presses the keys.
bool typeInto(const QString& window, const QString& text, const QStringList& keys = {})
{
    return (text.isEmpty() || WBProgramRun::type(window, text)) &&
           (keys.isEmpty() || WBProgramRun::key(window, keys));
}

// Keeps a picture of the window, once it is drawn, in the build folder's screenshots.
void saveScreenshot(const QString& window, const QString& name)
{
    const QString folder = QStringLiteral(WB_TEST_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    const QImage picture = WBProgramRun::waitForPicture(window);
    EXPECT_TRUE(WBProgramRun::isDrawn(picture)) << name.toStdString();
    EXPECT_TRUE(picture.save(folder + QLatin1Char('/') + name)) << name.toStdString();
}

class WBCrashReportProgramTest : public testing::Test
{
protected:
    WBTestHome home;
    WBTestHTTPServer server;
    WBWindowProbe windows;

    QString settingsFile() const { return home.file(".config/Warblet/org.warblet.Warblet.plist"); }
    QString crashLog() const
    {
        return home.file(".local/state/org.warblet.Warblet/CrashReporter/warblet.crash.log");
    }

    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        // The user's card gives no address unless a test sets one.
        home.setVariable("EMAIL", QString());
    }

    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
    }

    // Points the program's web service at the local server (the program is not running).
    void useLocalServer()
    {
        QVariantMap settings = WBPropertyList::readFile(settingsFile()).toMap();
        settings.insert(QStringLiteral("supportServiceHost"), server.hostSetting());
        ASSERT_TRUE(WBPropertyList::writeFile(settingsFile(), settings));
    }

    // The X id of the first mapped window whose title matches, once it is there.
    static QString waitForWindow(const QString& titlePattern,
                                 int timeoutMs = WBProgramRun::kReactionMs)
    {
        return WBProgramRun::waitForWindow(titlePattern, timeoutMs);
    }

    // Settings as a run that last reported long ago leaves them, pointing at the local server.
    void reportedLongAgo()
    {
        QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
        ASSERT_TRUE(WBPropertyList::writeFile(
            settingsFile(),
            QVariantMap{{QStringLiteral("WBCrashReporterLastCrashReportDate"), 100.0},
                        {QStringLiteral("supportServiceHost"), server.hostSetting()}}));
        QDir().mkpath(QFileInfo(crashLog()).absolutePath());
    }

    // The program comes up with its recorder, after both crash checks, and offers no crash.
    static void expectLaunchWithoutCrashWindow(WBProgramRun& run)
    {
        ASSERT_TRUE(run.start()) << "the launch did not come up";
        EXPECT_FALSE(waitForWindow(QStringLiteral("^Warblet$")).isEmpty());
        EXPECT_TRUE(WBProgramRun::windowId(QStringLiteral("^Crash Report$")).isEmpty());
    }

    static void crash(WBProgramRun& run)
    {
        ASSERT_EQ(::kill(pid_t(run.process().processId()), SIGSEGV), 0);
        ASSERT_TRUE(run.waitForExit());
        EXPECT_EQ(run.process().exitStatus(), QProcess::CrashExit);
    }
};

} // namespace

TEST_F(WBCrashReportProgramTest, CrashIsOfferedOnceAtTheNextLaunchWithTheLogOfTheRunThatCrashed)
{
    // First launch: the date of the last report is stored; then the program is killed.
    WBProgramRun crashed;
    ASSERT_TRUE(crashed.start({QStringLiteral("-S")}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return WBReadFile(settingsFile()).contains("WBCrashReporterLastCrashReportDate"); },
        WBProgramRun::kReactionMs));
    const qint64 crashedPid = crashed.process().processId();
    // Launched, so its log has the line of its start.
    ASSERT_TRUE(WBReadLog(home).contains("INFO -- Starting"));
    ASSERT_EQ(::kill(pid_t(crashedPid), SIGSEGV), 0);
    ASSERT_TRUE(crashed.waitForExit());
    EXPECT_EQ(crashed.process().exitStatus(), QProcess::CrashExit);
    const QByteArray crashText = WBReadFile(crashLog());
    EXPECT_TRUE(crashText.contains("Signal:        SIGSEGV (11)\n")) << crashText.constData();
    EXPECT_TRUE(crashText.contains("PID:           " + QByteArray::number(crashedPid) + "\n"));
    EXPECT_TRUE(crashText.contains("\nBacktrace:\n"));

    // Second launch: the crash-report window, e-mail required, before the log is emptied.
    useLocalServer();
    WBProgramRun reporting;
    ASSERT_TRUE(reporting.start({QStringLiteral("-S")}));
    const QString window = waitForWindow(QStringLiteral("^Crash Report$"));
    ASSERT_FALSE(window.isEmpty());
    saveScreenshot(window, QStringLiteral("crash-report.png"));
    // Return without an address: the program asks for one and sends nothing.
    ASSERT_TRUE(typeInto(window, QString(), {QStringLiteral("Return")}));
    const QString required = waitForWindow(QStringLiteral("^Email address required$"));
    ASSERT_FALSE(required.isEmpty());
    ASSERT_TRUE(typeInto(required, QString(), {QStringLiteral("Return")}));
    ASSERT_TRUE(WBProgramRun::waitUntilGone(QStringLiteral("^Email address required$")));
    EXPECT_TRUE(server.requests().isEmpty());
    ASSERT_TRUE(typeInto(window, QStringLiteral("ann@example.com"), {QStringLiteral("Return")}));
    ASSERT_TRUE(server.waitForRequests(1, WBProgramRun::kReactionMs));
    const WBTestHTTPServer::Request& request = server.requests().first();
    EXPECT_EQ(request.path, QByteArray("/email/crash_report"));
    EXPECT_EQ(request.headers.value("user-agent"), QByteArray("WBCrashReporter"));
    const QList<WBTestHTTPServer::Part> parts =
        WBTestHTTPServer::parts(request.body, "0xKhTmLbOuNdArY");
    ASSERT_EQ(parts.size(), 2) << request.body.constData();
    EXPECT_EQ(WBTestHTTPServer::dispositionName(parts.at(0)), QByteArray("product"));
    EXPECT_EQ(parts.at(0).content, QByteArray("warblet"));
    EXPECT_EQ(WBTestHTTPServer::dispositionName(parts.at(1)), QByteArray("crashlog"));
    const QByteArray report = parts.at(1).content;
    EXPECT_TRUE(report.startsWith("Email: ann@example.com\r\nDescription: \r\n\r\n###\r\n\r\n"))
        << report.left(200).constData();
    EXPECT_TRUE(report.contains("\nwarblet.crash.log\n\n"));
    EXPECT_TRUE(report.contains("Signal:        SIGSEGV (11)\n"));
    // The log sent is the one of the run that crashed, not the new run's.
    const qint64 reportingPid = reporting.process().processId();
    EXPECT_TRUE(report.contains("warblet[" + QByteArray::number(crashedPid) + "] INFO -- Starting"))
        << report.constData();
    EXPECT_FALSE(report.contains("warblet[" + QByteArray::number(reportingPid) + "]"));
    // The window closes and the launch goes on; the new log is this run's.
    ASSERT_TRUE(WBProgramRun::waitUntilGone(QStringLiteral("^Crash Report$")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return WBReadLog(home).contains("warblet[" + QByteArray::number(reportingPid) +
                                            "] INFO -- Starting");
        },
        WBProgramRun::kReactionMs));
    // Posted once: the crash is posted on the program's main thread, which ends with the quit.
    EXPECT_TRUE(reporting.quit());
    EXPECT_EQ(server.requests().size(), 1);

    // Third launch: the same crash is not offered again (the launch looks for crashes before
    // the program answers on the bus).
    WBProgramRun later;
    ASSERT_TRUE(later.start());
    EXPECT_FALSE(waitForWindow(QStringLiteral("^Warblet$")).isEmpty());
    EXPECT_TRUE(WBProgramRun::windowId(QStringLiteral("^Crash Report$")).isEmpty());
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(later.quit());
}

TEST_F(WBCrashReportProgramTest, SupportURLOpensTheFormThatPostsToTheService)
{
    {
        // A first run writes the settings file the server's address goes into.
        WBProgramRun first;
        ASSERT_TRUE(first.start({QStringLiteral("-S")}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(settingsFile()); },
                                    WBProgramRun::kReactionMs));
        EXPECT_TRUE(first.quit());
    }
    useLocalServer();
    home.setVariable("EMAIL", QStringLiteral("ann@example.com"));
    WBProgramRun run;
    ASSERT_TRUE(run.start({QStringLiteral("-S")}));
    // A URL naming another mailbox is ignored: answered without the form.
    run.call(QStringLiteral("OpenURL"), {QStringLiteral("warblet-support://someone@example.com")});
    EXPECT_TRUE(WBProgramRun::windowId(QStringLiteral("^Email Support$")).isEmpty());

    const QDBusMessage reply = run.call(QStringLiteral("OpenURL"),
                                        {QStringLiteral("warblet-support://support@warblet.org")});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const QString form = waitForWindow(QStringLiteral("^Email Support$"));
    ASSERT_FALSE(form.isEmpty());
    // The reply-to field has the user's address; Tab moves on to the message.
    ASSERT_TRUE(typeInto(form, QString(), {QStringLiteral("Tab")}));
    ASSERT_TRUE(typeInto(form, QStringLiteral("The recorder stays silent.")));
    saveScreenshot(form, QStringLiteral("support-request.png"));
    const QSize size = windows.clientGeometry(WBWindowProbe::windowFromId(form)).size();
    ASSERT_TRUE(size.isValid());
    // Send sits in the bottom right corner.
    ASSERT_TRUE(WBProgramRun::click(form, size.width() - 50, size.height() - 25));
    ASSERT_TRUE(server.waitForRequests(1, WBProgramRun::kReactionMs));
    const QByteArray body = server.requests().first().body;
    EXPECT_EQ(server.requests().first().path, QByteArray("/email/support_request"));
    EXPECT_TRUE(body.contains("name=\"recipient\"\r\n\r\nsupport@warblet.org\r\n"));
    EXPECT_TRUE(body.contains("ann@example.com"));
    EXPECT_TRUE(body.contains("name=\"message\"\r\n\r\nThe recorder stays silent.\r\n"))
        << body.constData();
    const QString sent = waitForWindow(QStringLiteral("^Message Sent$"));
    ASSERT_FALSE(sent.isEmpty());
    saveScreenshot(sent, QStringLiteral("support-request-sent.png"));
    ASSERT_TRUE(typeInto(sent, QString(), {QStringLiteral("Return")}));
    EXPECT_TRUE(WBProgramRun::waitUntilGone(QStringLiteral("^Email Support$")));
    EXPECT_TRUE(run.quit());
}

TEST_F(WBCrashReportProgramTest, AFiftyMegabyteCrashLogIsOfferedCutAndInLittleMemory)
{
    // The peak with a one-line crash log first, as the measure for the large one.
    reportedLongAgo();
    {
        QFile log(crashLog());
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("Signal:        SIGSEGV (11)\n");
    }
    qint64 smallPeak = -1;
    {
        WBProgramRun run;
        ASSERT_TRUE(run.start({QStringLiteral("-S")}));
        const QString window = waitForWindow(QStringLiteral("^Crash Report$"));
        ASSERT_FALSE(window.isEmpty());
        // Drawn, the window holds the log's text.
        ASSERT_TRUE(WBProgramRun::waitUntilDrawn(window));
        smallPeak = peakResidentKB(run.process().processId());
        ASSERT_TRUE(typeInto(window, QString(), {QStringLiteral("Escape")}));
        ASSERT_TRUE(WBProgramRun::waitUntilGone(QStringLiteral("^Crash Report$")));
        EXPECT_TRUE(run.quit());
    }
    ASSERT_GT(smallPeak, 0);

    reportedLongAgo();
    // One newest entry of 50 MB, and a main log of 20 MB: only their ends are read and sent.
    {
        QFile log(crashLog());
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("an older crash\n\n\n**********\n\nSignal:        SIGSEGV (11)\n");
        QByteArray frames;
        for (int line = 0; frames.size() < 1024 * 1024; ++line)
            frames += "frame " + QByteArray::number(line) + " libwarblet.so(+0x1234)[0x7f00]\n";
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(log.write(frames), frames.size());
        log.write("the last frame\n");
        QDir().mkpath(QFileInfo(WBLogFile(home)).absolutePath());
        QFile mainLog(WBLogFile(home));
        ASSERT_TRUE(mainLog.open(QIODevice::WriteOnly));
        for (int i = 0; i < 20; ++i)
            mainLog.write(
                QByteArray("warblet[1] a line of the run that crashed\n").repeated(25000));
        mainLog.write("warblet[1] its last line\n");
    }
    WBProgramRun run;
    ASSERT_TRUE(run.start({QStringLiteral("-S")}));
    const QString window = waitForWindow(QStringLiteral("^Crash Report$"));
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(WBProgramRun::waitUntilDrawn(window));
    const qint64 peak = peakResidentKB(run.process().processId());
    std::printf("peak resident memory with the crash window up: %lld kB, %lld kB for a one-line "
                "crash log\n",
                peak, smallPeak);
    // Neither log is read whole (that alone would add their 70 MB): what is read and shown adds
    // less than half of that, even under a sanitizer. The figure itself is for
    // bench/CrashReportMemoryBenchmark.
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak - smallPeak, 35 * 1024);

    ASSERT_TRUE(typeInto(window, QStringLiteral("ann@example.com"), {QStringLiteral("Return")}));
    ASSERT_TRUE(server.waitForRequests(1, WBProgramRun::kReactionMs));
    const QByteArray body = server.requests().first().body;
    std::printf("report posted: %lld bytes\n", qint64(body.size()));
    EXPECT_LT(body.size(), 400 * 1024);
    EXPECT_TRUE(body.contains("the last frame\n"));
    EXPECT_TRUE(body.contains("warblet[1] its last line\n"));
    EXPECT_EQ(body.count("*** Cut: only the last "), 2);
    EXPECT_FALSE(body.contains("frame 0 "));
    EXPECT_FALSE(body.contains("an older crash"));
    ASSERT_TRUE(WBProgramRun::waitUntilGone(QStringLiteral("^Crash Report$")));
    EXPECT_TRUE(run.quit());
}

TEST_F(WBCrashReportProgramTest, ALinkAsTheCrashLogIsNeitherWrittenThroughNorRead)
{
    reportedLongAgo();
    // What the link points at looks like a new crash; it is the user's own file.
    const QString target = home.file("notes.txt");
    const QByteArray text = "Signal:        SIGILL (4)\nprivate notes\n";
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    ASSERT_TRUE(QFile::link(target, crashLog()));
    WBProgramRun crashed;
    expectLaunchWithoutCrashWindow(crashed);
    crash(crashed);
    EXPECT_EQ(WBReadFile(target), text) << "a crash entry was written through the link";

    WBProgramRun later;
    expectLaunchWithoutCrashWindow(later);
    EXPECT_TRUE(later.quit());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(WBReadFile(target), text);
    EXPECT_TRUE(QFileInfo(crashLog()).isSymLink());
}

TEST_F(WBCrashReportProgramTest, AFIFOAsTheCrashLogIsNeitherWaitedOnNorWrittenNorRead)
{
    reportedLongAgo();
    const QByteArray fifo = QFile::encodeName(crashLog());
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // Nobody at its other end: a writer or a reader that waits would hold the launch for good.
    {
        WBProgramRun run;
        expectLaunchWithoutCrashWindow(run);
        EXPECT_TRUE(run.quit());
    }
    // A reader there: the program opens it, and still writes nothing into it.
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    WBProgramRun crashed;
    expectLaunchWithoutCrashWindow(crashed);
    crash(crashed);
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "a crash entry was written into the FIFO";
    ::close(reader);

    WBProgramRun later;
    expectLaunchWithoutCrashWindow(later);
    EXPECT_TRUE(later.quit());
    EXPECT_TRUE(server.requests().isEmpty());
}
