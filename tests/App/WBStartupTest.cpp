// Whole-program start: the log file and its start-up line.

#include "WBPropertyList.h"
#include "WBTestHome.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Adjacent literals are joined, so this is the program in the build folder rather than an
// installed one.
const QString kProgram = QStringLiteral(WB_TEST_BINARY_DIR "/bin/warblet");

// The program runs as a process of its own, so the tests reach it from outside: by files in the
// test home, by the session bus and by the log it leaves.
class WBStartupTest : public testing::Test
{
protected:
    WBTestHome home;

    static bool answersOnTheBus()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The owner is asked for first, since a call to a name without one may make the bus try to
        // start a service for it.
        if (!bus.interface()->isServiceRegistered(QStringLiteral("org.warblet.Warblet")))
            return false;
        QDBusMessage get = QDBusMessage::createMethodCall(
            QStringLiteral("org.warblet.Warblet"), QStringLiteral("/org/warblet/Warblet"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get.setArguments(
            {QStringLiteral("org.warblet.Warblet"), QStringLiteral("currentFilepath")});
        // Owning the name does not prove that the object is there, so a property is read as well.
        // An error or no answer within 2000 ms counts as not yet, and the caller's wait asks
        // again.
        return bus.call(get, QDBus::Block, 2000).type() == QDBusMessage::ReplyMessage;
    }

    QString logPath() const { return home.file(".local/state/org.warblet.Warblet/warblet.log"); }

    // Has to run before the launch. The level is taken as a QVariant so that a case can store a
    // string as well as a number.
    void setLogLevel(const QVariant& level)
    {
        QDir().mkpath(home.file(".config/Warblet"));
        ASSERT_TRUE(
            WBPropertyList::writeFile(home.file(".config/Warblet/org.warblet.Warblet.plist"),
                                      QVariantMap{{QStringLiteral("logLevel"), level}}));
    }

    // Starts the program, waits until it is launched (its object answers on the bus), checks
    // that it is still running, ends it and returns the log.
    QByteArray launchAndReadLog()
    {
        QProcess process;
        process.setProgram(kProgram);
        auto environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program run without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start();
        EXPECT_TRUE(process.waitForStarted());
        // The wait also ends when the process does, so an early crash is reported at once instead
        // of after 20 s. The check of the state below then tells the two endings apart.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return process.state() != QProcess::Running || answersOnTheBus(); }, 20000));
        EXPECT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().constData();
        // On Unix this sends SIGTERM, which the program can act on, unlike a kill. The log is read
        // after the process has ended, when nothing more can be added to it.
        process.terminate();
        EXPECT_TRUE(process.waitForFinished(5000));
        QFile log(logPath());
        // A log that cannot be opened comes back as an empty array.
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(WBStartupTest, WritesTheStartupLineAtTheDefaultLevel)
{
    const QByteArray log = launchAndReadLog();
    EXPECT_TRUE(log.contains("warblet[")) << log.constData();
    EXPECT_TRUE(log.contains("] INFO -- Starting\n")) << log.constData();
}

TEST_F(WBStartupTest, RelaunchEmptiesTheLog)
{
    // The program has not run in this home yet, so the folder of its log is made by hand.
    QDir().mkpath(QFileInfo(logPath()).path());
    QFile old(logPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("a line of the previous run\n");
    old.close();
    const QByteArray log = launchAndReadLog();
    EXPECT_FALSE(log.contains("previous run"));
    // Exactly one line shows that the log was started afresh and that the new run wrote to it.
    EXPECT_EQ(log.count("INFO -- Starting"), 1);
}

// A level as stored in the settings and whether the start-up line is expected with it.
struct LevelCase
{
    const char* name;
    QVariant level;
    bool startupLine;
};

class WBStartupLevelTest : public WBStartupTest, public testing::WithParamInterface<LevelCase>
{
};

TEST_P(WBStartupLevelTest, StartupLineFollowsTheLevel)
{
    setLogLevel(GetParam().level);
    const QByteArray log = launchAndReadLog();
    EXPECT_EQ(log.contains("INFO -- Starting"), GetParam().startupLine) << log.constData();
}

// The line needs level 3 or more: 2 hides it and 3 shows it. The string "2" acts like the number
// 2. "abc" hides the line, although it is written when no level is set, so a value that is no
// number is not treated like a missing one.
INSTANTIATE_TEST_SUITE_P(
    Table, WBStartupLevelTest,
    testing::Values(LevelCase{"Zero", qlonglong(0), false}, LevelCase{"Two", qlonglong(2), false},
                    LevelCase{"Three", qlonglong(3), true}, LevelCase{"Seven", qlonglong(7), true},
                    LevelCase{"StringTwo", QStringLiteral("2"), false},
                    LevelCase{"NotANumber", QStringLiteral("abc"), false}),
    [](const testing::TestParamInfo<LevelCase>& info) { return info.param.name; });
