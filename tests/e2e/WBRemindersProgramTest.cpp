// Reminders in the whole program: Remind on a take from the recorder window, the reminders
// firing at a relaunch with their take playing to the test server's null sink, snooze and
// dismiss in the fired-reminders window, the reminders list, and sleep and wake through a
// stand-in logind on the test bus.

#include "WBFakeLogind.h"
#include "WBMediaProbe.h"
#include "WBProgramRun.h"
#include "WBRecordedTake.h"
#include "WBSinkRecording.h"
#include "WBStoredReminders.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <signal.h>

namespace {

// The share of a stretch's power at one frequency (Goertzel): 1 for a pure tone of it.
double toneShare(const std::vector<float>& samples, std::size_t from, std::size_t count,
                 double frequency)
{
    const double w = 2.0 * M_PI * frequency / 22050.0;
    double s1 = 0;
    double s2 = 0;
    double energy = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        const double s0 = samples[i] + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
        energy += double(samples[i]) * samples[i];
    }
    const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
    return energy > 1e-6 ? power / (energy * double(count) / 2.0) : 0.0;
}

class WBRemindersProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        xml = home.file(QStringLiteral(".local/share/Warblet/Warblet.xml"));
        support = home.file(QStringLiteral(".local/share/Warblet"));
        QDir().mkpath(home.file(".config/Warblet"));
        writeSettings(false);
    }
    void TearDown() override
    {
        if (HasFailure()) {
            WBPrintLog(home);
            std::printf("Warblet.xml:\n%s\n", WBReadFile(xml).constData());
        }
    }
    static QString waitForWindow(const QString& pattern, int timeoutMs = WBProgramRun::kReactionMs)
    {
        return WBProgramRun::waitForWindow(pattern, timeoutMs);
    }
    // Records a take of a second over the bus; its path.
    QString recordTake() { return WBRecordTake(run, 1.0); }
    QStringList copies() const
    {
        return QDir(support).entryList({QStringLiteral("*.mov")}, QDir::Files);
    }
    // The settings the runs start with: no waking from sleep (the test environment has no
    // polkit agent: the wake tool's install would only be refused), and, when asked, no alert
    // sound, so that what reaches the sink is the take.
    void writeSettings(bool silent)
    {
        ASSERT_TRUE(WBWriteFile(home.file(".config/Warblet/org.warblet.Warblet.plist"),
                                QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                           "<plist version=\"1.0\"><dict>"
                                           "<key>wakeFromSleep</key><false/>") +
                                    (silent ? "<key>systemSound</key><string>None</string>" : "") +
                                    "</dict></plist>\n"));
    }
    void silenceTheAlertSound() { writeSettings(true); }

    WBTestHome home;
    WBProgramRun run;
    QString xml;
    QString support;
};

} // namespace

TEST_F(WBRemindersProgramTest, RemindFiresPlaysTheTakeSnoozesDismissesAndLists)
{
    // Two reminders from one take through the Remind action and its sheet.
    ASSERT_TRUE(run.start());
    const QString recorder = waitForWindow(QStringLiteral("^Warblet$"));
    ASSERT_FALSE(recorder.isEmpty());
    const QString take = recordTake();
    ASSERT_TRUE(take.endsWith(QStringLiteral(".mov")));
    const QDateTime before = QDateTime::currentDateTime();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(WBProgramRun::key(recorder, QStringLiteral("ctrl+alt+1")));
        const QString sheet = waitForWindow(QStringLiteral("^Remind$"));
        ASSERT_FALSE(sheet.isEmpty());
        ASSERT_TRUE(WBProgramRun::key(sheet, QStringLiteral("Return")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return WBStoredReminders(xml).size() == i + 1; },
                                    WBProgramRun::kReactionMs));
    }
    const auto made = WBStoredReminders(xml);
    for (const auto& reminder : made) {
        // The sheet's default: ahead by at most 10 minutes, on a multiple of 5 minutes (late
        // in an hour, its next full hour, which may be seconds away).
        const double at = reminder.value(QStringLiteral("scheduledDate")).toDouble();
        EXPECT_GT(at, WBReferenceSeconds(before));
        EXPECT_LE(at, WBReferenceSeconds(before) + 10 * 60);
        EXPECT_EQ(std::fmod(std::round(at), 300.0), 0.0);
        EXPECT_EQ(reminder.value(QStringLiteral("recurDays")), QStringLiteral("0"));
    }
    // One copy of the take, shared.
    ASSERT_EQ(copies().size(), 1);
    EXPECT_EQ(WBReadFile(QDir(support).filePath(copies().first())), WBReadFile(take));
    EXPECT_TRUE(run.quit());

    // Both come due 6 s after the next launch.
    silenceTheAlertSound();
    ASSERT_TRUE(WBRescheduleAllReminders(xml, QDateTime::currentDateTime().addSecs(6)));
    WBSinkRecording sink;
    ASSERT_TRUE(run.start());
    const QString fired = waitForWindow(QStringLiteral("^Reminder$"));
    ASSERT_FALSE(fired.isEmpty());
    // The sink comes to hold the take: its strongest frequency takes a good share of some
    // stretch of what it plays.
    const WBMediaProbe takeProbe = WBMediaProbe::probe(take);
    const auto takeLoud = std::find_if(takeProbe.samples.begin(), takeProbe.samples.end(),
                                       [](float value) { return std::abs(value) > 0.05f; });
    ASSERT_NE(takeLoud, takeProbe.samples.end());
    const double frequency =
        takeProbe.dominantFrequency(std::size_t(takeLoud - takeProbe.samples.begin()), 4096);
    double best = 0;
    std::size_t searched = 0;
    const bool played = QTest::qWaitFor(
        [&] {
            const std::vector<float> heard = sink.heard();
            for (; searched + 4096 <= heard.size(); searched += 2048)
                best = std::max(best, toneShare(heard, searched, 4096, frequency));
            return best > 0.3;
        },
        WBProgramRun::kReactionMs);
    EXPECT_TRUE(played) << "the take's " << frequency << " Hz did not reach the sink: " << best;
    sink.finish();

    // Snooze the first row by 5 minutes: the Snooze button, then the menu's first item (the
    // menu opens as the button takes the press, before the keys come).
    ASSERT_TRUE(WBProgramRun::click(fired, 265, 26));
    ASSERT_TRUE(WBProgramRun::xdotool(
        {QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")}));
    QDateTime snoozed;
    ASSERT_TRUE(QTest::qWaitFor([&] { return WBStoredReminders(xml).size() == 3; },
                                WBProgramRun::kReactionMs));
    for (const auto& reminder : WBStoredReminders(xml))
        if (!WBIsDeleted(reminder) && !reminder.contains(QStringLiteral("firedDate")))
            snoozed = WBReferenceDate(reminder.value(QStringLiteral("scheduledDate")).toDouble());
    ASSERT_TRUE(snoozed.isValid());
    EXPECT_EQ(snoozed.time().second(), 0);
    EXPECT_NEAR(double(QDateTime::currentDateTime().secsTo(snoozed)), 5 * 60, 61);
    EXPECT_EQ(copies().size(), 1);

    // Dismiss the other row: the window closes.
    ASSERT_TRUE(WBProgramRun::click(fired, 308, 26));
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return WBProgramRun::windowId(QStringLiteral("^Reminder$")).isEmpty(); },
        WBProgramRun::kReactionMs));
    // The store shows the dismiss once the program has handled it: read it until it does.
    int deleted = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            deleted = 0;
            for (const auto& reminder : WBStoredReminders(xml))
                deleted += WBIsDeleted(reminder);
            return deleted == 2;
        },
        WBProgramRun::kReactionMs))
        << deleted;

    // The reminders list from the Window menu.
    const QString window = waitForWindow(QStringLiteral("^Warblet$"));
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(WBProgramRun::key(window, QStringLiteral("ctrl+3")));
    EXPECT_FALSE(waitForWindow(QStringLiteral("^Reminders$")).isEmpty());
    EXPECT_TRUE(run.quit());
}

TEST_F(WBRemindersProgramTest, SleepReleasesTheLockAndAReminderDueMeanwhileFiresOnWake)
{
    // logind stands in on the test bus, which the program takes for the system bus.
    WBFakeLogind logind(QDBusConnection::sessionBus(), 3000);
    ASSERT_TRUE(logind.isRegistered());
    home.setVariable("DBUS_SYSTEM_BUS_ADDRESS", qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return logind.sleepDelayLocks() == 1; }, WBProgramRun::kReactionMs))
        << logind.events.join('\n').toStdString();
    const QString recorder = waitForWindow(QStringLiteral("^Warblet$"));
    ASSERT_FALSE(recorder.isEmpty());
    ASSERT_TRUE(recordTake().endsWith(QStringLiteral(".mov")));
    ASSERT_TRUE(WBProgramRun::key(recorder, QStringLiteral("ctrl+alt+1")));
    const QString sheet = waitForWindow(QStringLiteral("^Remind$"));
    ASSERT_FALSE(sheet.isEmpty());
    ASSERT_TRUE(WBProgramRun::key(sheet, QStringLiteral("Return")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return WBStoredReminders(xml).size() == 1; },
                                WBProgramRun::kReactionMs));
    EXPECT_TRUE(run.quit());
    // The lock goes with the program.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return logind.sleepDelayLocks() == 0; }, WBProgramRun::kReactionMs));

    silenceTheAlertSound();
    const QDateTime due = QDateTime::currentDateTime().addSecs(8);
    ASSERT_TRUE(WBRescheduleAllReminders(xml, due));
    ASSERT_TRUE(run.start({QStringLiteral("-S")}));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return logind.sleepDelayLocks() == 1; }, WBProgramRun::kReactionMs));
    // Before sleep the lock is let go of; the program then sleeps past the due date.
    emit logind.PrepareForSleep(true);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return logind.sleepDelayLocks() == 0; }, WBProgramRun::kReactionMs));
    const qint64 pid = run.process().processId();
    ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QDateTime::currentDateTime() > due.addSecs(3); },
                                WBProgramRun::kReactionMs));
    ASSERT_EQ(::kill(pid_t(pid), SIGCONT), 0);
    emit logind.PrepareForSleep(false);
    EXPECT_FALSE(waitForWindow(QStringLiteral("^Reminder$")).isEmpty());
    // Awake again, the lock is held again.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return logind.sleepDelayLocks() == 1; }, WBProgramRun::kReactionMs));
    EXPECT_TRUE(run.quit());
    const auto stored = WBStoredReminders(xml);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored.first().contains(QStringLiteral("firedDate")));
}
