// The whole program with an installed wake helper tool that stops answering: the quit, which
// cancels the wake events, still ends at once. The tool is a stand-in installed in a home
// folder of the program's own mount namespace, bound over the user's home of the password
// database, where the program looks for it; nothing outside the program sees it.

#include "WBProgramRun.h"
#include "WBRecordedTake.h"
#include "WBStoredReminders.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <iostream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Notes each run's option, answers at once until the file "hang" is beside it, then never.
constexpr const char* kStandIn = "#!/bin/sh\n"
                                 "echo \"$1\" >> \"${0%/*}/runs\"\n"
                                 "[ -e \"${0%/*}/hang\" ] || exit 0\n"
                                 "exec sleep 3600\n";

class WBWakeToolHangProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root: the installed tool is root's set-user-ID file";
        const passwd* user = ::getpwuid(::getuid());
        ASSERT_NE(user, nullptr);
        const QString standIn = tool.filePath(QStringLiteral(".local/share/Warblet/wakeplanner"));
        ASSERT_TRUE(WBWriteFile(standIn, kStandIn));
        ASSERT_EQ(::chmod(QFile::encodeName(standIn).constData(), 04755), 0);
        prefix = {QStringLiteral("unshare"),
                  QStringLiteral("--mount"),
                  QStringLiteral("--propagation"),
                  QStringLiteral("private"),
                  QStringLiteral("sh"),
                  QStringLiteral("-c"),
                  QStringLiteral("mount --bind \"$0\" \"$1\" && shift && exec \"$@\""),
                  tool.path(),
                  QFile::decodeName(user->pw_dir)};
        if (WBRunProgram(prefix.first(), prefix.mid(1) << QStringLiteral("true")) != 0)
            GTEST_SKIP() << "no mount namespace here to install the stand-in in";
        run.setCommandPrefix(prefix);
    }
    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
        if (run.process().state() != QProcess::NotRunning) {
            EXPECT_TRUE(run.quitIfRunning());
        }
    }
    QStringList toolRuns() const
    {
        return QString::fromUtf8(
                   WBReadFile(tool.filePath(QStringLiteral(".local/share/Warblet/runs"))))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    WBTestHome home;
    // The home folder the program finds in the password database.
    QTemporaryDir tool;
    QStringList prefix;
    WBProgramRun run;
};

} // namespace

TEST_F(WBWakeToolHangProgramTest, QuitEndsAtOnceWhileTheToolNeverAnswers)
{
    // A reminder through the Remind action, stored for the next launch.
    ASSERT_TRUE(run.start());
    const QString recorder = WBProgramRun::waitForWindow(QStringLiteral("^Warblet$"));
    ASSERT_FALSE(recorder.isEmpty());
    ASSERT_FALSE(WBRecordTake(run, 1.0).isEmpty());
    ASSERT_TRUE(WBProgramRun::key(recorder, QStringLiteral("ctrl+alt+1")));
    const QString sheet = WBProgramRun::waitForWindow(QStringLiteral("^Remind$"));
    ASSERT_FALSE(sheet.isEmpty());
    ASSERT_TRUE(WBProgramRun::key(sheet, QStringLiteral("Return")));
    const QString xml = home.file(QStringLiteral(".local/share/Warblet/Warblet.xml"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return WBStoredReminders(xml).size() == 1; },
                                WBProgramRun::kReactionMs));
    ASSERT_TRUE(run.quit());

    // An hour ahead, so that nothing rings meanwhile: the launch cancels what earlier runs
    // left and places the reminder's wake event.
    ASSERT_TRUE(WBRescheduleAllReminders(xml, QDateTime::currentDateTime().addSecs(3600)));
    // The first launch may have run the tool before its quit.
    QFile::remove(tool.filePath(QStringLiteral(".local/share/Warblet/runs")));
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return toolRuns().size() >= 2; }, WBProgramRun::kReactionMs))
        << "the installed stand-in was run for: " << toolRuns().join(' ').toStdString();
    ASSERT_TRUE(WBProgramRun::waitForAnswer());
    const QStringList before = toolRuns();
    EXPECT_EQ(before.first(), QStringLiteral("-x"));
    EXPECT_TRUE(before.at(1).startsWith(QStringLiteral("-s"))) << before.at(1).toStdString();

    ASSERT_TRUE(WBWriteFile(tool.filePath(QStringLiteral(".local/share/Warblet/hang")), {}));
    QElapsedTimer quitting;
    quitting.start();
    EXPECT_TRUE(run.quit());
    const qint64 took = quitting.elapsed();
    std::cout << "quit took " << took << " ms while the tool hung\n";
    // Within a second or two; the margin is for a loaded machine.
    EXPECT_LT(took, 10000);
    const QStringList after = toolRuns();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.last(), QStringLiteral("-x"));
}
