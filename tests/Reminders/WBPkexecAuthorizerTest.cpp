// The administrator's authorization through pkexec: its exit statuses and what it says on its
// error output, as the authorizer reads them, with a stand-in that answers as pkexec does
// (run through the program's own runner) and with the real pkexec where it can ask nobody.

#include "WBPkexecAuthorizer.h"
#include "WBFakePkexec.h"
#include "WBSpawnToolRunner.h"
#include "WBTestHome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>

namespace {

using Outcome = WBAdminAuthorizer::Outcome;
using Answer = WBFakePkexec::Answer;

const QString kSh = QStringLiteral("/bin/sh");

class WBPkexecAuthorizerTest : public testing::Test
{
protected:
    // Runs the shell script through a stand-in for pkexec that gives the answer.
    WBAdminAuthorizer::Result authorize(Answer answer,
                                        const QString& script = QStringLiteral("exit 0"),
                                        const QStringList& arguments = {})
    {
        const QString pkexec = home.file("pkexec");
        EXPECT_TRUE(WBFakePkexec::write(pkexec, answer));
        WBPkexecAuthorizer authorizer(runner, pkexec);
        return authorizer.runWithAdminRights(
            kSh, QStringList{QStringLiteral("-c"), script, QStringLiteral("sh")} + arguments);
    }

    WBTestHome home;
    WBSpawnToolRunner runner;
};

TEST_F(WBPkexecAuthorizerTest, OnlyARefusalIsDeniedAndOnlyADismissalOffersToAskAgain)
{
    struct Case
    {
        Answer answer;
        Outcome outcome;
        int status;
        const char* said; // a part of the message
    };
    for (const Case c : {
             Case{Answer::Dismissed, Outcome::Dismissed, 126, "Request dismissed"},
             Case{Answer::NotAuthorized, Outcome::Denied, 127, "Not authorized"},
             Case{Answer::NoAuthority, Outcome::Unavailable, 127, "Error getting authority"},
             Case{Answer::NoAgent, Outcome::Unavailable, 127, "No authentication agent found"},
         }) {
        const WBAdminAuthorizer::Result result = authorize(c.answer);
        EXPECT_EQ(result.outcome, c.outcome) << c.said;
        EXPECT_EQ(result.status, c.status) << c.said;
        EXPECT_TRUE(result.message.contains(QLatin1String(c.said))) << result.message.toStdString();
    }
}

TEST_F(WBPkexecAuthorizerTest, AnAuthorizedRunGivesTheProgramsStatusAndWhatItSaid)
{
    // The program gets its arguments as they are and learns the user from PKEXEC_UID.
    const WBAdminAuthorizer::Result checked =
        authorize(Answer::Authorized,
                  QStringLiteral("test \"$1\" = 'a b;$(c)' && test \"$PKEXEC_UID\" = \"$(id -u)\""),
                  {QStringLiteral("a b;$(c)")});
    EXPECT_EQ(checked.outcome, Outcome::Ran);
    EXPECT_EQ(checked.status, 0);

    // Any status of its own, the ones pkexec uses too: it ran.
    const WBAdminAuthorizer::Result failed =
        authorize(Answer::Authorized, QStringLiteral("echo 'cannot install' >&2; exit 194"));
    EXPECT_EQ(failed.outcome, Outcome::Ran);
    EXPECT_EQ(failed.status, 194);
    EXPECT_EQ(failed.message, QStringLiteral("cannot install"));
}

TEST_F(WBPkexecAuthorizerTest, AProgramPkexecCannotFindAsksNobody)
{
    const QString pkexec = home.file("pkexec");
    ASSERT_TRUE(WBFakePkexec::write(pkexec, Answer::Authorized));
    WBPkexecAuthorizer authorizer(runner, pkexec);
    const WBAdminAuthorizer::Result result =
        authorizer.runWithAdminRights(home.file("missing/wakeplanner"), {});
    EXPECT_EQ(result.outcome, Outcome::Unavailable);
    EXPECT_EQ(result.status, 127);
}

TEST_F(WBPkexecAuthorizerTest, WithoutPkexecNobodyIsAsked)
{
    WBPkexecAuthorizer authorizer(runner, home.file("no/pkexec"));
    const WBAdminAuthorizer::Result result = authorizer.runWithAdminRights(kSh, {});
    EXPECT_EQ(result.outcome, Outcome::Unavailable);
    EXPECT_EQ(result.status, WBToolRunner::kNotStarted);
    EXPECT_TRUE(result.message.contains(home.file("no/pkexec"))) << result.message.toStdString();
}

// The real pkexec: with no system bus and no polkit daemon here, there is nobody to ask.
TEST(WBRealPkexecTest, WithoutAPolkitAuthorityNobodyIsAsked)
{
    if (!QFileInfo::exists(QString::fromLatin1(WBPkexecAuthorizer::kPkexec)))
        GTEST_SKIP() << "pkexec is not installed";
    if (QFileInfo::exists(QStringLiteral("/run/dbus/system_bus_socket")))
        GTEST_SKIP() << "a system bus runs here: pkexec could ask a real authentication agent";
    WBSpawnToolRunner runner;
    WBPkexecAuthorizer authorizer(runner);
    const WBAdminAuthorizer::Result result =
        authorizer.runWithAdminRights(QStringLiteral("/bin/true"), {});
    EXPECT_EQ(result.outcome, Outcome::Unavailable);
    EXPECT_EQ(result.status, WBPkexecAuthorizer::kFailedStatus);
    EXPECT_TRUE(result.message.contains(QLatin1String("authority")))
        << result.message.toStdString();
}

TEST(WBSpawnToolRunnerErrorOutput, IsReadWhenAskedForUpToItsLimit)
{
    WBSpawnToolRunner runner;
    QByteArray said;
    EXPECT_EQ(runner.run(kSh,
                         {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2; exit 3")},
                         5000, &said),
              3);
    EXPECT_EQ(said, QByteArray("err\n"));

    // More than is kept: the program still runs to its end, and the start is kept.
    EXPECT_EQ(runner.run(kSh,
                         {QStringLiteral("-c"),
                          QStringLiteral("i=0; while [ $i -lt 2000 ]; do echo 0123456789 >&2; "
                                         "i=$((i+1)); done; exit 5")},
                         20000, &said),
              5);
    EXPECT_EQ(said.size(), WBToolRunner::kErrorOutputLimit);
    EXPECT_TRUE(said.startsWith("0123456789\n0123456789\n"));

    // A program it leaves running with the error output open holds nothing up.
    WBTestHome home;
    const QString left = home.file("left.pid");
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(runner.run(kSh,
                         {QStringLiteral("-c"),
                          QStringLiteral("echo started >&2; sleep 20 & echo $! > \"$1\""),
                          QStringLiteral("sh"), left},
                         WBToolRunner::kNoTimeLimit, &said),
              0);
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(said, QByteArray("started\n"));
    QFile pid(left);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    ::kill(pid_t(pid.readAll().trimmed().toInt()), SIGKILL);

    // The time limit holds while the error output is read.
    timer.restart();
    EXPECT_EQ(runner.run(kSh,
                         {QStringLiteral("-c"), QStringLiteral("echo waiting >&2; exec sleep 20")},
                         200, &said),
              128 + 9);
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(said, QByteArray("waiting\n"));

    EXPECT_EQ(runner.run(QStringLiteral("/nonexistent/tool"), {}, 5000, &said),
              WBToolRunner::kNotStarted);
}

} // namespace
