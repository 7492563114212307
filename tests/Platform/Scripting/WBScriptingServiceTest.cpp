// The scripting service on the test environment's session bus, seen from other processes.

#include "WBScriptingService.h"
#include "WBFakeScriptingTarget.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs a peer program while this thread's event loop keeps answering the bus.
int runPeer(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    // Error text joins the normal output, which lets the refusal test search one buffer for the
    // D-Bus error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return -1;
    // The service lives in this same thread. Blocking until the peer ends would leave its call
    // unanswered, so the wait runs the event loop, for 20 seconds at most.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000)) {
        process.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it
        // still runs.
        process.waitForFinished();
        return -1;
    }
    if (output)
        *output = process.readAll();
    // The exit code means something only after a normal exit. A crash gives -1, like a failed
    // start or a timeout.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Builds the command line for gdbus. The method's own arguments have to come last, after its name.
QStringList gdbusCall(const QString& method, const QStringList& arguments = {})
{
    return QStringList{QStringLiteral("call"),          QStringLiteral("--session"),
                       QStringLiteral("--dest"),        WBScriptingService::serviceName(),
                       QStringLiteral("--object-path"), WBScriptingService::objectPath(),
                       QStringLiteral("--method"),      method} +
           arguments;
}

// Returns the reply as gdbus prints it, a tuple around a variant, for example "(<'/tmp/WL-1/take
// one.mov'>,)". "failed" cannot be mistaken for that form, so a comparison fails with a readable
// value.
QString gdbusProperty(const QString& name)
{
    QByteArray output;
    const int status = runPeer(QStringLiteral("gdbus"),
                               gdbusCall(QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                                         {WBScriptingService::interfaceName(), name}),
                               &output);
    return status == 0 ? QString::fromUtf8(output).trimmed() : QStringLiteral("failed");
}

class WBScriptingServiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            << "run inside scripts/test-env";
        // Each test claims the name anew, which works because the previous fixture's service gave
        // it up when it was destroyed.
        ASSERT_EQ(service.registerOnBus(), WBScriptingService::Registration::Registered);
    }

    // The service is constructed with the target and calls it, so the target is declared first and
    // destroyed last.
    WBFakeScriptingTarget target;
    WBScriptingService service{target};
};

} // namespace

TEST_F(WBScriptingServiceTest, IntrospectionShowsMethodsAndReadOnlyProperties)
{
    QByteArray output;
    ASSERT_EQ(runPeer(QStringLiteral("gdbus"),
                      {QStringLiteral("introspect"), QStringLiteral("--session"),
                       QStringLiteral("--dest"), WBScriptingService::serviceName(),
                       QStringLiteral("--object-path"), WBScriptingService::objectPath()},
                      &output),
              0)
        << output.toStdString();
    const QString text = QString::fromUtf8(output);
    EXPECT_TRUE(text.contains(QStringLiteral("interface org.warblet.Warblet")));
    // The two spaces in "in  s url" are gdbus's own alignment of "in" with "out".
    for (const char* method : {"StartOrStopRecording();", "PlayOrPause();", "Quit();",
                               "Activate();", "OpenURL(in  s url);"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(method))) << method << "\n"
                                                              << text.toStdString();
    // The space after "currentFile" matters: without it the text would also match currentFilepath
    // and currentFileURL.
    for (const char* property :
         {"readonly s currentFilepath", "readonly s currentFileURL", "readonly s currentFile "})
        EXPECT_TRUE(text.contains(QString::fromUtf8(property))) << property;
    EXPECT_TRUE(text.contains(QStringLiteral("interface org.freedesktop.DBus.Introspectable")));
    // Being looked at must not trigger a command.
    EXPECT_TRUE(target.calls.isEmpty());
}

TEST_F(WBScriptingServiceTest, CommandsReachTheTargetInOrder)
{
    QByteArray output;
    ASSERT_EQ(runPeer(QStringLiteral("gdbus"),
                      gdbusCall(QStringLiteral("org.warblet.Warblet.StartOrStopRecording")),
                      &output),
              0);
    // "()" is how gdbus prints a reply that carries no values.
    EXPECT_EQ(output.trimmed(), QByteArray("()"));
    // The same command is sent twice to show that repeats are passed on one by one and not merged.
    ASSERT_EQ(runPeer(QStringLiteral("gdbus"),
                      gdbusCall(QStringLiteral("org.warblet.Warblet.StartOrStopRecording"))),
              0);
    ASSERT_EQ(runPeer(QStringLiteral("gdbus"),
                      gdbusCall(QStringLiteral("org.warblet.Warblet.PlayOrPause"))),
              0);
    EXPECT_EQ(target.calls,
              (QStringList{QStringLiteral("startStopRecording"),
                           QStringLiteral("startStopRecording"), QStringLiteral("playOrPause")}));
}

TEST_F(WBScriptingServiceTest, PropertiesFollowTheCurrentRecording)
{
    EXPECT_EQ(gdbusProperty(QStringLiteral("currentFilepath")),
              QStringLiteral("(<'%1'>,)").arg(target.path));
    // The path changes while the service stays registered, so the new answers show that the value
    // is read at each request.
    target.path = QStringLiteral("/tmp/WL-1/take one.mov");
    EXPECT_EQ(gdbusProperty(QStringLiteral("currentFilepath")),
              QStringLiteral("(<'/tmp/WL-1/take one.mov'>,)"));
    // The URL form escapes the space as %20, while the plain path above keeps it.
    EXPECT_EQ(gdbusProperty(QStringLiteral("currentFileURL")),
              QStringLiteral("(<'file:///tmp/WL-1/take%20one.mov'>,)"));
    // The volume name in front depends on the machine, so only the end is compared.
    const QString hfs = gdbusProperty(QStringLiteral("currentFile"));
    EXPECT_TRUE(hfs.endsWith(QStringLiteral(":tmp:WL-1:take one.mov'>,)"))) << hfs.toStdString();
}

TEST_F(WBScriptingServiceTest, PropertiesCannotBeWritten)
{
    QByteArray output;
    EXPECT_NE(
        runPeer(QStringLiteral("gdbus"),
                gdbusCall(QStringLiteral("org.freedesktop.DBus.Properties.Set"),
                          {WBScriptingService::interfaceName(), QStringLiteral("currentFilepath"),
                           QStringLiteral("<'/etc/passwd'>")}),
                &output),
        0);
    // The target still has its initial path, which begins with "/usr/".
    EXPECT_EQ(target.path.left(5), QStringLiteral("/usr/"));
}

TEST_F(WBScriptingServiceTest, QuitAnswersThenQuitsWithoutTheRemindersWarning)
{
    QByteArray output;
    ASSERT_EQ(runPeer(QStringLiteral("gdbus"),
                      gdbusCall(QStringLiteral("org.warblet.Warblet.Quit")), &output),
              0)
        << output.toStdString();
    EXPECT_EQ(output.trimmed(), QByteArray("()"));
    // The reply is sent before the quit is carried out, so gdbus may have ended before the target
    // is called. Both calls are therefore waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return target.calls.size() == 2; }, 10000));
    // The order counts: the reminder message has to be switched off before quitApplication runs.
    EXPECT_EQ(target.calls,
              (QStringList{QStringLiteral("skip:YES"), QStringLiteral("quitApplication")}));
}

TEST_F(WBScriptingServiceTest, RefusedCommandsAnswerTheReasonAsAnErrorAndDoNothing)
{
    target.refusalReason = QStringLiteral("Warblet is launching.");
    // These are the commands that a refusal blocks. Quit is left out, because it must go through
    // even now, as checked further down.
    for (const QStringList& call :
         {gdbusCall(QStringLiteral("org.warblet.Warblet.StartOrStopRecording")),
          gdbusCall(QStringLiteral("org.warblet.Warblet.PlayOrPause")),
          gdbusCall(QStringLiteral("org.warblet.Warblet.Activate")),
          gdbusCall(QStringLiteral("org.warblet.Warblet.OpenURL"),
                    {QStringLiteral("warblet-support://support@warblet.org")})}) {
        QByteArray output;
        // gdbus exits with a non-zero status when the reply is an error, and prints the error's
        // name followed by its message.
        EXPECT_NE(runPeer(QStringLiteral("gdbus"), call, &output), 0);
        EXPECT_TRUE(output.contains("org.warblet.Warblet.Error.Launching: Warblet is launching."))
            << output.toStdString();
    }
    EXPECT_TRUE(target.calls.isEmpty()) << target.calls.join(' ').toStdString();
    // What only reads, and the quit, still answer.
    EXPECT_EQ(gdbusProperty(QStringLiteral("currentFilepath")),
              QStringLiteral("(<'%1'>,)").arg(target.path));
    ASSERT_EQ(
        runPeer(QStringLiteral("gdbus"), gdbusCall(QStringLiteral("org.warblet.Warblet.Quit"))), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return target.calls.contains(QStringLiteral("quitApplication")); }, 10000));
}

TEST_F(WBScriptingServiceTest, SecondLaunchHandsOverToAnInstanceThatIsLaunching)
{
    target.refusalReason = QStringLiteral("Warblet is launching.");
    const QString program =
        QCoreApplication::applicationDirPath() + QStringLiteral("/WBSecondLaunch");
    // A refusal from the running instance still counts as a hand-off: the launched program finds
    // the name taken and exits 0, although nothing reaches the target.
    EXPECT_EQ(runPeer(program, {}), 0);
    EXPECT_EQ(runPeer(program, {QStringLiteral("warblet-support://support@warblet.org")}), 0);
    EXPECT_TRUE(target.calls.isEmpty());
}

TEST_F(WBScriptingServiceTest, SecondLaunchActivatesTheFirstAndExitsZero)
{
    const QString program =
        QCoreApplication::applicationDirPath() + QStringLiteral("/WBSecondLaunch");
    QByteArray output;
    // Without arguments the launch asks for the window. With a URL it passes that on, as the
    // second run shows.
    EXPECT_EQ(runPeer(program, {}, &output), 0) << output.toStdString();
    EXPECT_EQ(target.calls, QStringList{QStringLiteral("openRecorderWindow")});

    EXPECT_EQ(runPeer(program, {QStringLiteral("warblet-support://support@warblet.org")}), 0);
    EXPECT_EQ(target.calls.last(), QStringLiteral("url:warblet-support://support@warblet.org"));
}

// Does without the fixture, whose service would already hold the name.
TEST(WBScriptingServiceAlone, NameIsFreedWithTheServiceAndTakenOnlyOnce)
{
    WBFakeScriptingTarget first;
    WBFakeScriptingTarget second;
    {
        WBScriptingService a(first);
        ASSERT_EQ(a.registerOnBus(), WBScriptingService::Registration::Registered);
        // A connection of its own is needed, since the bus would tell the connection that already
        // owns the name that it has it, and not that it is taken.
        QDBusConnection other =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
        WBScriptingService b(second);
        EXPECT_EQ(b.registerOnBus(other), WBScriptingService::Registration::NameTaken);
        QDBusConnection::disconnectFromBus(QStringLiteral("other"));
    }
    // By now the first service is gone and its name with it. The launched program gets the name
    // itself and reports that with 3.
    const QString program =
        QCoreApplication::applicationDirPath() + QStringLiteral("/WBSecondLaunch");
    // With nobody holding the name the launch keeps it for itself.
    EXPECT_EQ(runPeer(program, {}), 3);
}
