// The whole program where a library that it loads on first use cannot be loaded: an empty
// file lies over the library in a mount namespace of the program's own. Without lilv a take
// with a voice effect records without the effect, and the program says why in its log and,
// once a run, in an alert on the recorder window. The alert's picture goes to the build
// tree's screenshots folder.

#include "WBProgramRun.h"
#include "WBProgramSettings.h"
#include "WBRecordedTake.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"
#include "WBWithoutLibrary.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kAlert = QStringLiteral("^Voice Effect Not Available$");

class WBUnloadableLibrariesProgramTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
        EXPECT_TRUE(run.quitIfRunning());
    }

    WBTestHome home;
    WBProgramRun run;
};

} // namespace

TEST_F(WBUnloadableLibrariesProgramTest, WithoutLilvAnEffectTakeRecordsPlainAndSaysSoOnce)
{
    const WBWithoutLibrary lilv("liblilv-0.so.0");
    if (!lilv.available())
        GTEST_SKIP() << "no mount namespace here to hide lilv in";
    // Effect 1 raises a male voice; takes come from the real-time "mic", a tone of 1000 Hz.
    ASSERT_TRUE(WBWriteSettings(home, {{"selectedRecordingDeviceUID", QStringLiteral("mic")},
                                       {"selectedEffect", 1},
                                       {"gender", 1},
                                       {"genderSelected", true}}));
    run.setCommandPrefix(lilv.prefix());
    ASSERT_TRUE(run.start());

    // The alert comes as the take starts, which goes on meanwhile.
    ASSERT_EQ(run.call(QStringLiteral("StartOrStopRecording")).type(), QDBusMessage::ReplyMessage);
    const QString take = run.property(QStringLiteral("currentFilepath")).toString();
    const QString alert = WBProgramRun::waitForWindow(kAlert);
    ASSERT_FALSE(alert.isEmpty()) << "no alert";
    const QImage picture = WBProgramRun::waitForPicture(alert);
    QDir().mkpath(QStringLiteral(WB_TEST_BINARY_DIR "/screenshots"));
    EXPECT_TRUE(picture.save(
        QStringLiteral(WB_TEST_BINARY_DIR "/screenshots/alert-effect-without-lilv.png")));
    ASSERT_TRUE(WBProgramRun::key(alert, QStringLiteral("Return")));
    EXPECT_TRUE(WBProgramRun::waitUntilGone(kAlert));
    ASSERT_TRUE(WBWaitForSound(take, 1.5));
    ASSERT_EQ(run.call(QStringLiteral("StartOrStopRecording")).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(
        WBReadLog(home).contains("Voice Effect Not Available: The LV2 host library lilv cannot be "
                                 "loaded: "))
        << WBReadLog(home).constData();
    EXPECT_TRUE(WBReadLog(home).contains("liblilv-0.so.0: file too short"))
        << WBReadLog(home).constData();

    // The take is the plain tone, as without an effect.
    const WBMediaProbe probe = WBMediaProbe::probe(take);
    ASSERT_TRUE(probe.opened);
    ASSERT_GT(probe.samples.size(), 4096u + 8192u);
    EXPECT_NEAR(probe.dominantFrequency(4096, 8192), 1000, 10);

    // The next take says nothing more.
    ASSERT_FALSE(WBRecordTake(run, 0.5).isEmpty());
    ASSERT_TRUE(WBProgramRun::waitForAnswer());
    EXPECT_FALSE(WBProgramRun::hasMappedWindow(QStringLiteral("Voice Effect Not Available")));
    EXPECT_EQ(WBReadLog(home).count("Voice Effect Not Available"), 1);
}
