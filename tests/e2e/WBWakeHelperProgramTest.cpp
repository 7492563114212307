// Reminders of the whole program where the wake helper cannot be installed because nobody can
// be asked for an administrator's authorization: no alert, a line in the log, and reminders
// that ring at their time. pkexec is the real one where no system bus runs (it finds no polkit
// authority), else a stand-in that answers as the real one does without an authority.

#include "WBPkexecStandIn.h"
#include "WBProgramRun.h"
#include "WBRecordedTake.h"
#include "WBStoredReminders.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kAlert = QStringLiteral("^Could Not Setup Awake From Sleep$");
const QString kCancelledAlert = QStringLiteral("^Authorization Request for Awake From Sleep");
const QString kNobodyToAsk = QStringLiteral("no administrator authorization can be asked for");

class WBWakeHelperProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        xml = home.file(QStringLiteral(".local/share/Warblet/Warblet.xml"));
        if (QFileInfo::exists(QStringLiteral("/run/dbus/system_bus_socket"))) {
            // A real pkexec could reach a real polkit here.
            if (!WBCanStandInForPkexec())
                GTEST_SKIP() << "a system bus runs here and pkexec cannot be stood in for";
            run.setCommandPrefix(
                WBStartedWithPkexecStandIn(home.file("pkexec"), WBFakePkexec::Answer::NoAuthority));
        }
    }
    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
        if (run.process().state() != QProcess::NotRunning) {
            EXPECT_TRUE(run.quit());
        }
    }
    static bool alertShown()
    {
        return WBProgramRun::hasMappedWindow(kAlert) ||
               WBProgramRun::hasMappedWindow(kCancelledAlert);
    }
    static double storedSeconds(const QMap<QString, QString>& reminder, const char* attribute)
    {
        return reminder.value(QString::fromLatin1(attribute)).toDouble();
    }

    WBTestHome home;
    WBProgramRun run;
    QString xml;
};

} // namespace

TEST_F(WBWakeHelperProgramTest, WithNobodyToAskRemindersShowNoAlertAndRingAtTheirTime)
{
    // Waking from sleep is on, as it is by default.
    ASSERT_TRUE(run.start());
    const QString recorder = WBProgramRun::waitForWindow(QStringLiteral("^Warblet$"));
    ASSERT_FALSE(recorder.isEmpty());
    ASSERT_FALSE(WBRecordTake(run, 1.0).isEmpty());
    // Two reminders through the Remind action: each asks for the wake helper's install.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(WBProgramRun::key(recorder, QStringLiteral("ctrl+alt+1")));
        const QString sheet = WBProgramRun::waitForWindow(QStringLiteral("^Remind$"));
        ASSERT_FALSE(sheet.isEmpty());
        ASSERT_TRUE(WBProgramRun::key(sheet, QStringLiteral("Return")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return WBStoredReminders(xml).size() == i + 1; },
                                    WBProgramRun::kReactionMs))
            << "the reminder was not stored; an alert: " << alertShown();
        // Whatever the reminder asked for has been handled once the program answers.
        ASSERT_TRUE(WBProgramRun::waitForAnswer());
        EXPECT_FALSE(alertShown());
    }
    // Said once in the log, not at each request.
    EXPECT_EQ(QString::fromUtf8(WBReadLog(home)).count(kNobodyToAsk), 1);
    EXPECT_TRUE(run.quit());

    // At the next launch both are pending, and ring at their time, 20 s after it.
    const QDateTime due = QDateTime::currentDateTime().addSecs(20);
    ASSERT_TRUE(WBRescheduleAllReminders(xml, due));
    ASSERT_TRUE(run.start());
    EXPECT_FALSE(WBProgramRun::waitForWindow(QStringLiteral("^Reminder$"), 60000).isEmpty());
    EXPECT_FALSE(alertShown());
    EXPECT_EQ(QString::fromUtf8(WBReadLog(home)).count(kNobodyToAsk), 1);
    EXPECT_TRUE(run.quit());
    const auto reminders = WBStoredReminders(xml);
    ASSERT_EQ(reminders.size(), 2);
    for (const auto& reminder : reminders) {
        ASSERT_TRUE(reminder.contains(QStringLiteral("firedDate")));
        // Rung when due: nothing held the reminders' timers.
        EXPECT_NEAR(storedSeconds(reminder, "firedDate"), WBReferenceSeconds(due), 5.0);
    }
}
