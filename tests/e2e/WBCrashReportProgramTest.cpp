// The whole program: a crash leaves a crash log, the next launch offers it in the crash-report
// window and posts it to the web service; the support URL opens the support-request form.
// The web service is a local server reached over plain HTTP on 127.0.0.1.

#include "WBProgramRun.h"
#include "WBPropertyList.h"
#include "WBTestFiles.h"
#include "WBTestHTTPServer.h"
#include "WBTestHome.h"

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

namespace {

bool xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

// Gives the window the keyboard focus, then types the text and presses the keys.
bool typeInto(const QString& window, const QString& text, const QStringList& keys = {})
{
    if (!xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}))
        return false;
    if (!text.isEmpty() &&
        !xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}))
        return false;
    return keys.isEmpty() || xdotool(QStringList{QStringLiteral("key")} + keys);
}

// The window's size on the X server.
QSize windowSize(const QString& window)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"),
               {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    tool.waitForFinished(5000);
    QSize size;
    for (const QByteArray& line : tool.readAllStandardOutput().split('\n')) {
        if (line.startsWith("WIDTH="))
            size.setWidth(line.mid(6).toInt());
        if (line.startsWith("HEIGHT="))
            size.setHeight(line.mid(7).toInt());
    }
    return size;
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

    QString settingsFile() const { return home.file(".config/Warblet/org.warblet.Warblet.plist"); }
    QString logFile() const { return home.file(".local/state/org.warblet.Warblet/warblet.log"); }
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
            std::printf("warblet.log:\n%s\n", WBReadFile(logFile()).constData());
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

    static void quit(WBProgramRun& run)
    {
        const QDBusMessage reply = run.call(QStringLiteral("Quit"));
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        ASSERT_TRUE(run.waitForExit());
        EXPECT_EQ(run.process().exitStatus(), QProcess::NormalExit);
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
    ASSERT_TRUE(WBReadFile(logFile()).contains("INFO -- Starting"));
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
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return WBProgramRun::windowId(QStringLiteral("^Email address required$")).isEmpty();
        },
        WBProgramRun::kReactionMs));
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
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return WBProgramRun::windowId(QStringLiteral("^Crash Report$")).isEmpty(); },
        WBProgramRun::kReactionMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return WBReadFile(logFile()).contains("warblet[" + QByteArray::number(reportingPid) +
                                                  "] INFO -- Starting");
        },
        WBProgramRun::kReactionMs));
    // Posted once: the crash is posted on the program's main thread, which ends with the quit.
    quit(reporting);
    EXPECT_EQ(server.requests().size(), 1);

    // Third launch: the same crash is not offered again (the launch looks for crashes before
    // the program answers on the bus).
    WBProgramRun later;
    ASSERT_TRUE(later.start());
    EXPECT_FALSE(waitForWindow(QStringLiteral("^Warblet$")).isEmpty());
    EXPECT_TRUE(WBProgramRun::windowId(QStringLiteral("^Crash Report$")).isEmpty());
    EXPECT_EQ(server.requests().size(), 1);
    quit(later);
}

TEST_F(WBCrashReportProgramTest, SupportURLOpensTheFormThatPostsToTheService)
{
    {
        // A first run writes the settings file the server's address goes into.
        WBProgramRun first;
        ASSERT_TRUE(first.start({QStringLiteral("-S")}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(settingsFile()); },
                                    WBProgramRun::kReactionMs));
        quit(first);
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
    const QSize size = windowSize(form);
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
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return WBProgramRun::windowId(QStringLiteral("^Email Support$")).isEmpty(); },
        WBProgramRun::kReactionMs));
    quit(run);
}
