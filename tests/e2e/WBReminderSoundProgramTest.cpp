// The reminder sound in the whole program, read from the test sound server's playback
// streams: choosing a sound in the General pane plays it at once, and a reminder that fires
// plays the sound chosen there.

#include "WBProgramRun.h"
#include "WBProgramSettings.h"
#include "WBPropertyList.h"
#include "WBRecordedTake.h"
#include "WBStoredReminders.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The event sounds that a process plays on the sound server, by their theme names.
QStringList eventSoundsOf(qint64 pid)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0)
        return {};
    QStringList sounds;
    const QString text = QString::fromUtf8(pactl.readAllStandardOutput());
    static const QRegularExpression event(QStringLiteral("event\\.id = \"([^\"]*)\""));
    for (const QString& block : text.split(QStringLiteral("Sink Input #")))
        if (block.contains(QStringLiteral("application.process.id = \"%1\"").arg(pid)))
            if (const QRegularExpressionMatch match = event.match(block); match.hasMatch())
                sounds << match.captured(1);
    return sounds;
}

class WBReminderSoundProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // No waking from sleep: the test environment has no polkit agent for the wake tool.
        // Takes come from the real-time "mic": the default "sine" source sends its sound in
        // bursts of two seconds, and a shorter take may get none.
        ASSERT_TRUE(WBWriteSettings(home, {{"wakeFromSleep", false},
                                           {"selectedRecordingDeviceUID", QStringLiteral("mic")}}));
    }
    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
    }

    WBTestHome home;
    WBProgramRun run;
    QString settings = WBSettingsFile(home);
    QString xml = home.file(".local/share/Warblet/Warblet.xml");
};

} // namespace

TEST_F(WBReminderSoundProgramTest, TheSoundChosenInThePanePlaysAtOnceAndWhenAReminderFires)
{
    ASSERT_TRUE(run.start());
    const QString recorder = WBProgramRun::waitForWindow(QStringLiteral("^Warblet$"));
    ASSERT_FALSE(recorder.isEmpty());
    ASSERT_TRUE(WBProgramRun::waitUntilDrawn(recorder));

    // A take with a reminder, made through Remind and its sheet.
    ASSERT_FALSE(WBRecordTake(run, 1.0).isEmpty());
    ASSERT_TRUE(WBProgramRun::key(recorder, QStringLiteral("ctrl+alt+1")));
    const QString sheet = WBProgramRun::waitForWindow(QStringLiteral("^Remind$"));
    ASSERT_FALSE(sheet.isEmpty());
    ASSERT_TRUE(WBProgramRun::waitUntilDrawn(sheet));
    ASSERT_TRUE(WBProgramRun::key(sheet, QStringLiteral("Return")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return WBStoredReminders(xml).size() == 1; },
                                WBProgramRun::kReactionMs));

    // Warblet > Preferences... opens on the General pane, the sound pop-up first.
    ASSERT_TRUE(WBProgramRun::choosePreferences(recorder));
    const QString preferences = WBProgramRun::waitForWindow(QStringLiteral("^General$"));
    ASSERT_FALSE(preferences.isEmpty());
    ASSERT_TRUE(WBProgramRun::waitUntilDrawn(preferences));
    EXPECT_TRUE(eventSoundsOf(run.process().processId()).isEmpty());

    // Typing its first letter chooses "Phone Incoming Call", which the server plays at once. How
    // soon is printed, not asserted: on a loaded machine it can take longer.
    ASSERT_TRUE(WBProgramRun::key(preferences, QStringLiteral("P")));
    QElapsedTimer sent;
    sent.start();
    QStringList sounds;
    const bool played = QTest::qWaitFor(
        [&] {
            sounds = eventSoundsOf(run.process().processId());
            return !sounds.isEmpty();
        },
        WBProgramRun::kReactionMs);
    const qint64 heardAfter = sent.elapsed();
    EXPECT_TRUE(played) << "no stream within " << heardAfter << " ms";
    EXPECT_EQ(sounds, QStringList{QStringLiteral("phone-incoming-call")});
    std::printf("the chosen sound reached the server %lld ms after the key\n",
                static_cast<long long>(heardAfter));
    ASSERT_TRUE(WBProgramRun::key(preferences, QStringLiteral("Escape")));
    EXPECT_TRUE(run.quit());
    EXPECT_EQ(WBPropertyList::readFile(settings).toMap().value(QStringLiteral("systemSound")),
              QStringLiteral("Phone Incoming Call"));

    // The reminder comes due 6 s after the next launch and rings with that sound, not before.
    const QDateTime due = QDateTime::currentDateTime().addSecs(6);
    ASSERT_TRUE(WBRescheduleAllReminders(xml, due));
    ASSERT_TRUE(run.start({QStringLiteral("-S")}));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            sounds = eventSoundsOf(run.process().processId());
            return !sounds.isEmpty();
        },
        6000 + WBProgramRun::kReactionMs));
    EXPECT_GE(QDateTime::currentDateTime().addMSecs(500), due);
    EXPECT_EQ(sounds, QStringList{QStringLiteral("phone-incoming-call")});
    EXPECT_FALSE(WBProgramRun::waitForWindow(QStringLiteral("^Reminder$")).isEmpty());
    EXPECT_TRUE(run.quit());
}
