// The whole program as a user meets it: one instance with or without a session bus, actions
// only on a take, the menus of the Dock mode, a script that records while it runs.

#include "WBProgramRun.h"
#include "WBTestHome.h"

#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WBProgramBehaviourTest : public testing::Test
{
protected:
    WBTestHome home;
    WBProgramRun run;

    QString logFile() const { return home.file(".local/state/org.warblet.Warblet/warblet.log"); }

    void TearDown() override
    {
        if (HasFailure())
            std::printf("warblet.log:\n%s\n", readFile(logFile()).constData());
    }

    void quit()
    {
        const QDBusMessage reply = run.call(QStringLiteral("Quit"));
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        ASSERT_TRUE(run.waitForExit());
        EXPECT_EQ(run.process().exitCode(), 0);
    }

    // The first mapped window whose title matches, waited for.
    static QString waitForWindow(const QString& titlePattern, int timeoutMs = 8000)
    {
        QString window;
        const bool found = QTest::qWaitFor(
            [&] {
                window = WBProgramRun::windowId(titlePattern);
                return !window.isEmpty();
            },
            timeoutMs);
        return found ? window : QString();
    }
};

TEST_F(WBProgramBehaviourTest, ASecondInstanceWithoutABusLeavesTheLibraryAlone)
{
    ASSERT_TRUE(run.start({QStringLiteral("-S")}));
    const QString mainStore = home.file(".local/share/Warblet/Warblet.xml");
    const QString notesStore = home.file("Music/Warblet/Warblet Library.dat");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(notesStore); }, 5000));
    QTest::qWait(500);
    const QByteArray mainBytes = readFile(mainStore);
    const QByteArray notesBytes = readFile(notesStore);

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + home.file("no-bus-here"));
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(WBProgramRun::program(), {});
    ASSERT_TRUE(second.waitForStarted());
    const QString box = waitForWindow(QStringLiteral("Warblet Is Already Running"));
    ASSERT_FALSE(box.isEmpty()) << "the second instance did not say it";
    EXPECT_TRUE(WBProgramRun::key(box, QStringLiteral("Return")));
    ASSERT_TRUE(second.waitForFinished(8000));
    EXPECT_EQ(second.exitCode(), 1);

    EXPECT_EQ(readFile(mainStore), mainBytes);
    EXPECT_EQ(readFile(notesStore), notesBytes);
    EXPECT_EQ(run.process().state(), QProcess::Running);
    quit();
}

} // namespace
