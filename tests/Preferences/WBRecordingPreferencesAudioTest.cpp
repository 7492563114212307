// The Recording pane on a sound server of its own, with the test devices.

#include "WBLv2EffectUnit.h"
#include "WBPulseBackend.h"
#include "WBRecordingFixture.h"
#include "WBRecordingPreferencesController.h"
#include "WBTestSoundServer.h"

#include <QComboBox>
#include <QProcess>
#include <QTest>

namespace {

// Fixture that joins a real engine and pane to a private server. Construction runs server,
// backend, engine, pane, because each later object is built from the earlier ones. A failed ASSERT
// in SetUp skips the test body, but TearDown still runs, and resetting a null pointer does
// nothing.
class WBRecordingPreferencesAudioTest : public WBRecordingFixture
{
protected:
    void SetUp() override
    {
        WBRecordingFixture::SetUp();
        ASSERT_TRUE(server.start());
        backend = WBPulseBackend::connect();
        ASSERT_NE(backend, nullptr);
        engine = std::make_unique<WBRecordingManager>(backend.get(), lv2, *defaults, QString());
        pane = std::make_unique<WBRecordingPreferencesController>(
            WBRecordingPreferencesController::Collaborators{*engine, *defaults, *backend, {}});
    }
    void TearDown() override
    {
        // Reverse order of construction, and ahead of the base TearDown, because pane and engine
        // were built on the base fixture's defaults.
        pane.reset();
        engine.reset();
        backend.reset();
        WBRecordingFixture::TearDown();
    }
    static QStringList titles(const QComboBox* popUp)
    {
        QStringList list;
        for (int i = 0; i < popUp->count(); ++i)
            list << popUp->itemText(i);
        return list;
    }
    // Runs pactl on the test's own server (PULSE_SERVER names it) and gives what it printed.
    static QString pactl(const QStringList& arguments)
    {
        QProcess process;
        process.start("pactl", arguments);
        process.waitForFinished(5000);
        return process.exitCode() == 0
                   ? QString::fromUtf8(process.readAllStandardOutput()).trimmed()
                   : QString();
    }
    // The sources that the server's record streams are connected to (the test devices' own
    // feed among them).
    static QStringList recordStreamSources()
    {
        // Joins two tab-separated listings. With a source line "3, mic, ..." the map holds "3" ->
        // "mic"; a stream line "7, 3, ..." carries the source's index in its second field and so
        // yields "mic".
        QMap<QString, QString> names;
        for (const QString& line : pactl({"list", "short", "sources"}).split('\n')) {
            const QStringList source = line.split('\t');
            // Splitting empty output still gives one empty line with a single field; the size
            // check skips it.
            if (source.size() > 1)
                names.insert(source[0], source[1]);
        }
        QStringList sources;
        for (const QString& line : pactl({"list", "short", "source-outputs"}).split('\n')) {
            const QStringList output = line.split('\t');
            if (output.size() > 1)
                sources << names.value(output[1]);
        }
        return sources;
    }

    // Declared first, so it is destroyed last, after the objects that talk to it.
    WBTestSoundServer server;
    std::unique_ptr<WBPulseBackend> backend;
    WBLv2EffectUnitFactory lv2{22050};
    std::unique_ptr<WBRecordingManager> engine;
    std::unique_ptr<WBRecordingPreferencesController> pane;
};

} // namespace

TEST_F(WBRecordingPreferencesAudioTest, ListsTheServersSourcesAndSinksByDescription)
{
    const QStringList sources = titles(pane->devicesPopUpButton());
    EXPECT_TRUE(sources.contains("TestMic")) << sources.join(", ").toStdString();
    // Sinks and their monitors are no inputs to record from.
    EXPECT_FALSE(sources.contains("NullSink Monitor")) << sources.join(", ").toStdString();
    EXPECT_FALSE(sources.contains("NullSink"));
    const QStringList sinks = titles(pane->previewDevicesPopUpButton());
    // value(0) gives an empty string for an empty list, so a missing entry fails the check instead
    // of reading out of range.
    EXPECT_EQ(sinks.value(0), "None");
    EXPECT_TRUE(sinks.contains("NullSink")) << sinks.join(", ").toStdString();
    EXPECT_TRUE(sinks.contains("MicFeed"));
    EXPECT_FALSE(sinks.contains("TestMic"));
    // The server's default source is the one chosen at first.
    EXPECT_EQ(pane->devicesPopUpButton()->currentData().toString(), "sine");
}

TEST_F(WBRecordingPreferencesAudioTest, TheSourceChosenIsTheOneTheNextTakeRecordsFrom)
{
    QComboBox* popUp = pane->devicesPopUpButton();
    const int mic = popUp->findText("TestMic");
    ASSERT_GE(mic, 0);
    popUp->setCurrentIndex(mic);
    // setCurrentIndex() does not emit activated(), which Qt reserves for a user's choice, so the
    // test emits it by hand.
    emit popUp->activated(mic);
    ASSERT_EQ(engine->recordDeviceUID(), "mic");
    ASSERT_TRUE(engine->startNewRecordingToFilePath(home.file("takes/take.mov")));
    // The take's stream comes up on the server.
    QStringList recordedFrom;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            recordedFrom = recordStreamSources();
            return !recordedFrom.isEmpty();
        },
        5000));
    EXPECT_TRUE(recordedFrom.contains("mic")) << recordedFrom.join(", ").toStdString();
    EXPECT_FALSE(recordedFrom.contains("sine")) << recordedFrom.join(", ").toStdString();
    engine->stopRecording();
}

TEST_F(WBRecordingPreferencesAudioTest, ASourceThatGoesWhileThePaneIsOpenGivesWayToTheDefault)
{
    // load-module prints the new module's index, which is kept because unloading needs it. The
    // source is called "plugged" on the server, while the pop-up lists its description, "Sine
    // source at 880 Hz".
    const QString module =
        pactl({"load-module", "module-sine-source", "source_name=plugged", "frequency=880"});
    ASSERT_FALSE(module.isEmpty());
    QComboBox* popUp = pane->devicesPopUpButton();
    // Waiting runs the event loop, through which the open pane can learn of the new source.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return popUp->findText("Sine source at 880 Hz") >= 0; }, 5000));
    const int plugged = popUp->findText("Sine source at 880 Hz");
    popUp->setCurrentIndex(plugged);
    emit popUp->activated(plugged);
    ASSERT_EQ(engine->recordDeviceUID(), "plugged");

    ASSERT_TRUE(server.pactl({"unload-module", module}));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return popUp->findText("Sine source at 880 Hz") < 0; }, 5000));
    // The list and the engine's choice are waited for separately, so the test does not depend on
    // which changes first. The pop-up's item data holds the source name, hence "sine" and not a
    // description.
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine->recordDeviceUID() == "sine"; }, 5000))
        << engine->recordDeviceUID().toStdString();
    EXPECT_EQ(popUp->currentData().toString(), "sine");
}
