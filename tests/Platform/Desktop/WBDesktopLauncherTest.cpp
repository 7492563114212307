// Desktop programs started without waiting: real child processes (small shell scripts) whose
// exit, session and input are read back from the files they write and from /proc.

#include "WBDesktopLauncher.h"
#include "WBChildProcesses.h"
#include "WBTestHome.h"
#include "WBTimersDue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <unistd.h>

namespace {

// Each case has its own home folder. Scripts go into its bin folder and leave their notes in
// $HOME, and read() looks for them through home.file(), so the two must name the same folder. A
// note called <script>.pid shows that a script started and gives the process to kill or look up.
class WBDesktopLauncherTest : public testing::Test
{
protected:
    void SetUp() override { QDir().mkpath(home.file("bin")); }
    // toInt() gives 0 for an empty or unreadable pid file, and kill() with 0 would signal the
    // test's own process group, hence the check for a positive id.
    void TearDown() override
    {
        // A program left running by a case ends with it.
        for (const QString& name : QDir(home.path()).entryList({"*.pid"}, QDir::Files))
            if (const pid_t pid = pid_t(read(name).toInt()); pid > 0)
                ::kill(pid, SIGKILL);
    }
    // A script that notes that it ran (and its process id), then runs the body.
    QString script(const QString& name, const QByteArray& body)
    {
        const QString path = home.file("bin/" + name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The pid line comes before the body, so even a script that crashes or fails at once
        // leaves its mark.
        file.write("#!/bin/sh\necho $$ > \"$HOME/" + name.toUtf8() + ".pid\"\n" + body + "\n");
        // Closed before anyone runs it: the text must be flushed, and Linux refuses to execute a
        // file that is still open for writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // A missing file reads as empty, which toInt() turns into 0, so callers can poll for a file
    // that is not there yet.
    QByteArray read(const QString& name) const
    {
        QFile file(home.file(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    }
    // Tells that the script started, not that the id can be read yet: the shell creates the file
    // before echo fills it.
    bool ran(const QString& name) const { return QFileInfo::exists(home.file(name + ".pid")); }
    // Launches and waits for the verdict; none when it did not come.
    std::optional<bool> verdict(const QList<WBDesktopLauncher::Command>& commands,
                                int verdictMs = WBDesktopLauncher::kVerdictMs)
    {
        std::optional<bool> answer;
        int answers = 0;
        // Declared after the variables the callback writes to, so it is destroyed before them when
        // the function returns.
        QObject context;
        WBDesktopLauncher::launch(
            commands, &context,
            [&](bool worked) {
                answer = worked;
                ++answers;
            },
            verdictMs);
        // Never before launch returns.
        EXPECT_EQ(answers, 0);
        (void)QTest::qWaitFor([&] { return answers > 0; }, 10000);
        // A second verdict would be due by now.
        EXPECT_TRUE(WBWaitForTimersDue(50));
        // At most one, not exactly one: a verdict that never came is left to the caller, which
        // sees an empty optional.
        EXPECT_LE(answers, 1);
        return answer;
    }

    WBTestHome home;
};

TEST_F(WBDesktopLauncherTest, TheExitStatusOfEachCommandTriedInTurnGivesTheVerdict)
{
    script("works", "exit 0");
    script("fails", "exit 3");
    // The shell ends itself with a signal, so this program has no ordinary exit status to judge
    // by.
    script("crashes", "kill -SEGV $$");
    const QString missing = home.file("bin/missing");
    // In the last case the missing program leaves no mark and is passed over, "fails" ends with 3
    // and is passed over too, "works" settles the verdict, and "crashes" is never started. So
    // tried holds just "fails" and "works". An empty list of commands gives false.
    const struct
    {
        QList<WBDesktopLauncher::Command> commands;
        bool worked;
        QStringList tried;
    } cases[] = {
        {{{home.file("bin/works")}}, true, {"works"}},
        {{{home.file("bin/fails")}}, false, {"fails"}},
        {{{home.file("bin/crashes")}}, false, {"crashes"}},
        {{{missing}}, false, {}},
        {{{QString()}}, false, {}},
        {{}, false, {}},
        {{{missing},
          {home.file("bin/fails")},
          {home.file("bin/works")},
          {home.file("bin/crashes")}},
         true,
         {"fails", "works"}},
    };
    for (const auto& c : cases) {
        // The marks of the case before must go, as ran() looks only at existence: works.pid from
        // the first case would otherwise count as a run in the second.
        for (const char* name : {"works", "fails", "crashes"})
            QFile::remove(home.file(QString::fromLatin1(name) + ".pid"));
        const std::optional<bool> answer = verdict(c.commands);
        ASSERT_TRUE(answer.has_value()) << c.tried.join(' ').toStdString();
        EXPECT_EQ(*answer, c.worked) << c.tried.join(' ').toStdString();
        for (const char* name : {"works", "fails", "crashes"})
            EXPECT_EQ(ran(QString::fromLatin1(name)), c.tried.contains(QString::fromLatin1(name)))
                << name << " in " << c.tried.join(' ').toStdString();
    }
}

TEST_F(WBDesktopLauncherTest, AProgramIsFoundOnThePathAndGetsItsArguments)
{
    // printf repeats its format for each argument, so each one gets a line, and an argument split
    // at its space would show as two lines.
    script("opener", "printf '%s\\n' \"$@\" > \"$HOME/arguments\"");
    home.setVariable("PATH", home.file("bin") + ':' + qEnvironmentVariable("PATH"));
    EXPECT_EQ(verdict({{"opener", "file:///a%20b#x", "two words"}}), true);
    EXPECT_EQ(read("arguments"), "file:///a%20b#x\ntwo words");
}

TEST_F(WBDesktopLauncherTest, AProgramStillRunningAtTheVerdictWorkedAndALateFailureCountsNot)
{
    // exec puts sleep in the place of the shell under the same id, so the kill in TearDown()
    // reaches the sleep itself and not just a shell around it.
    script("stays", "exec sleep 30");
    // Still running at the 300 ms verdict used below, and failing only after about a second.
    script("late", "sleep 1; exit 3");
    EXPECT_EQ(verdict({{home.file("bin/stays")}, {home.file("bin/late")}}, 300), true);
    EXPECT_FALSE(ran("late"));
    // Now the late program comes first. It runs at 300 ms, so the answer is true, and its exit
    // status 3 some 700 ms later must not bring a second answer, which verdict() would count if it
    // came in its short extra wait.
    EXPECT_EQ(verdict({{home.file("bin/late")}, {home.file("bin/stays")}}, 300), true);
    // The late one is reaped when it ends: no zombie is left of it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return read("late.pid").toInt() > 0; }, 5000));
    // An ended process keeps its /proc entry until its parent waits for it, so the entry going
    // away shows that it was reaped.
    const QString late = QStringLiteral("/proc/%1").arg(QString::fromLatin1(read("late.pid")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(late); }, 5000));
}

TEST_F(WBDesktopLauncherTest, TheProgramRunsInASessionOfItsOwnWithNoInput)
{
    // "sid=" prints the session id without a header, and tr strips the padding so that it can be
    // compared with the pid as text.
    script("session", "ps -o sid= -p $$ | tr -d ' ' > \"$HOME/sid\"\n"
                      "readlink /proc/$$/fd/0 > \"$HOME/input\"");
    EXPECT_EQ(verdict({{home.file("bin/session")}}), true);
    // The leader of a session has its own process id as the session id, so equality shows that the
    // script leads a new session.
    EXPECT_EQ(read("sid"), read("session.pid"));
    EXPECT_NE(read("sid").toInt(), int(::getsid(0)));
    EXPECT_EQ(read("input"), "/dev/null");
}

TEST_F(WBDesktopLauncherTest, NoVerdictReachesAContextThatWent)
{
    script("fails", "exit 3");
    int answers = 0;
    {
        // The context dies at the end of this block, before the event loop has run again, so the
        // program's end can only be handled after it has gone.
        QObject context;
        WBDesktopLauncher::launch({{home.file("bin/fails")}}, &context, [&](bool) { ++answers; });
    }
    // Without proof that the program ran, a count of zero answers would also be met by a launch
    // that did nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran("fails"); }, 5000));
    // Its end was taken in, and what that started has run.
    ASSERT_TRUE(QTest::qWaitFor([] { return WBUnreapedChildren() == 0; }, 10000));
    ASSERT_TRUE(WBWaitForTimersDue(0));
    EXPECT_EQ(answers, 0);
}

} // namespace
