// The capture engine on the fake backend: effect chains, devices, recordings and failures.

#include "WBDeviceListModel.h"
#include "WBMediaProbe.h"
#include "WBMovie.h"
#include "WBPropertyList.h"
#include "WBRecordingFixture.h"
#include "WBTimersDue.h"

extern "C" {
#include <libavutil/error.h>
}

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Builds one preset entry of the effects file. The type defaults to the one the engine accepts; a
// test passes another to have the entry skipped.
QVariantMap preset(const QString& plugin, int type = WBEffectPreset::kEffectType)
{
    return {{"type", type}, {"plugin", plugin}};
}

// Turns plugin names into a preset list in the same order, each with the accepted type.
QVariantList presets(const QStringList& plugins)
{
    QVariantList list;
    for (const QString& plugin : plugins)
        list << preset(plugin);
    return list;
}

// Runs the engine on the fake backend with an effects file written for the tests. The backend, the
// factory and the defaults are borrowed by each manager, so they are fixture members, while the
// managers are locals that end before TearDown.
class WBRecordingManagerTest : public WBRecordingFixture
{
protected:
    void SetUp() override
    {
        WBRecordingFixture::SetUp();
        WBUseFourTestDevices(backend);
        // The position in this list is the effect index the tests select: 0 has both gendered
        // lists, 1 only the male one, 2 neither, 3 seven presets, and 4 entries that cannot all be
        // used.
        QVariantList effects;
        effects << QVariantMap{{"presets", presets({"test:plain"})},
                               {"malePresets", presets({"test:male"})},
                               {"femalePresets", presets({"test:female"})}};
        effects << QVariantMap{{"presets", presets({"test:plain"})},
                               {"malePresets", presets({"test:male"})}};
        effects << QVariantMap{{"presets", presets({"test:plain"})}};
        // One preset more than the six units a chain is expected to hold.
        QStringList seven;
        for (int i = 0; i < 7; ++i)
            seven << QStringLiteral("test:unit%1").arg(i);
        effects << QVariantMap{{"presets", presets(seven)}};
        // The wrongly typed preset is dropped before the factory is asked; the missing one is
        // asked for and refused. Only the last becomes a unit.
        effects << QVariantMap{
            {"presets", QVariantList{preset("test:wrongtype", 0x61756d75), preset("test:missing"),
                                     preset("test:plain")}}};
        effectsPath = home.file("effects.plist");
        ASSERT_TRUE(WBPropertyList::writeFile(effectsPath, effects));
    }

    // The manager reads the stored devices while it is constructed, so a test that needs a certain
    // device stores it in the defaults before calling this.
    std::unique_ptr<WBRecordingManager> make(const QString& effects)
    {
        return std::make_unique<WBRecordingManager>(&backend, factory, *defaults, effects);
    }
    std::unique_ptr<WBRecordingManager> make() { return make(effectsPath); }

    WBFakeAudioBackend backend;
    QString effectsPath;
};

// One row of the effect chain table: what is selected, and what the factory and the engine must
// show for it.
struct ChainCase
{
    const char* name;
    int effect;
    int gender;
    // False gives the manager an empty path, so it has no effects to choose from.
    bool withList;
    // Plugins asked of the factory, in order, including those it refuses.
    QStringList created;
    // Units really in the chain; lower than the length of the created list when the factory
    // refused one.
    int units;
};

} // namespace

// Starts a take for each row and compares the plugins requested with the units built. A gendered
// list wins over the plain one when it exists for the stored gender; otherwise the plain list is
// used.
TEST_F(WBRecordingManagerTest, EffectChainFollowsTheEffectIndexTheGenderAndTheList)
{
    // The first six of the seven presets: the seventh is not even requested.
    QStringList six;
    for (int i = 0; i < 6; ++i)
        six << QStringLiteral("test:unit%1").arg(i);
    const ChainCase cases[] = {
        {"no effect", -1, 1, true, {}, 0},
        {"index out of range", 5, 1, true, {}, 0},
        {"missing plist", 0, 1, false, {}, 0},
        {"gender 1 with male list", 0, 1, true, {"test:male"}, 1},
        {"gender 2 with female list", 0, 2, true, {"test:female"}, 1},
        {"gender 2 without female list", 1, 2, true, {"test:plain"}, 1},
        {"gender 1 without male list", 2, 1, true, {"test:plain"}, 1},
        {"gender 2 without gendered lists", 2, 2, true, {"test:plain"}, 1},
        {"seven presets", 3, 1, true, six, 6},
        {"wrong type and unknown plugin skipped", 4, 1, true, {"test:missing", "test:plain"}, 1},
    };
    // A new manager for each row keeps the effect chosen in one row from reaching the next.
    for (const ChainCase& test : cases) {
        SCOPED_TRACE(test.name);
        defaults->setObject("gender", test.gender);
        auto manager = make(test.withList ? effectsPath : QString());
        manager->selectEffect(test.effect);
        // Cleared just before the start, so the list holds only what this start asked for.
        factory.created.clear();
        ASSERT_TRUE(manager->startNewRecordingToFilePath(home.file("takes/take.mov")));
        EXPECT_EQ(factory.created, test.created);
        EXPECT_EQ(manager->effectUnitCount(), test.units);
        manager->stopRecording();
    }
}

// A selection outside a take is only remembered. The factory stays unasked until the start builds
// the chain.
TEST_F(WBRecordingManagerTest, SelectingAnEffectWithoutARecordingWaitsForTheNextStart)
{
    auto manager = make();
    manager->selectEffect(2);
    EXPECT_TRUE(factory.created.isEmpty());
    EXPECT_EQ(manager->selectedEffect(), 2);
    ASSERT_TRUE(manager->startNewRecordingToFilePath(home.file("take.mov")));
    EXPECT_EQ(factory.created, QStringList{"test:plain"});
    manager->stopRecording();
}

// During a take the chain is rebuilt at once, and the paused state is left as it was, whether
// running or paused.
TEST_F(WBRecordingManagerTest, SelectingAnEffectDuringARecordingRebuildsWithoutPausing)
{
    auto manager = make();
    ASSERT_TRUE(manager->startNewRecordingToFilePath(home.file("take.mov")));
    backend.deliverSine(440, 0.5f, 2205);
    manager->selectEffect(3);
    // Effect 3 lists seven presets, of which six become units.
    EXPECT_EQ(manager->effectUnitCount(), 6);
    EXPECT_FALSE(manager->isPaused());
    manager->pauseRecording();
    // Now the take is paused: the change must neither resume nor end it.
    manager->selectEffect(0);
    EXPECT_EQ(manager->effectUnitCount(), 1);
    EXPECT_TRUE(manager->isPaused());
    EXPECT_TRUE(manager->isRecording());
    manager->stopRecording();
}

// A refused plugin costs the take only that unit. The reason is logged and signalled once for each
// distinct text, and the memory of it lasts from one take to the next.
TEST_F(WBRecordingManagerTest, AUnitThatCannotBeMadeIsLoggedAndToldOnceAndTheTakeGoesOnWithout)
{
    // Effect 0 lacks one plugin, effect 1 the same one, effect 2 another one.
    const QString effects = home.file("unloadable-effects.plist");
    ASSERT_TRUE(WBPropertyList::writeFile(
        effects, QVariantList{QVariantMap{{"presets", presets({"test:missing", "test:plain"})}},
                              QVariantMap{{"presets", presets({"test:missing"})}},
                              QVariantMap{{"presets", presets({"lv2:absent"})}}}));
    auto manager = make(effects);
    // effectFailed carries the failure for the user; the log line on stderr is checked separately.
    QSignalSpy told(manager.get(), &WBRecordingManager::effectFailed);
    const QString path = home.file("take.mov");
    manager->selectEffect(0);

    // A start that fails says nothing of the effect.
    ASSERT_TRUE(QFile(home.file("blocked")).open(QIODevice::WriteOnly));
    // A plain file stands where the folder should be, so the start fails before any take exists.
    EXPECT_FALSE(manager->startNewRecordingToFilePath(home.file("blocked/take.mov")));
    EXPECT_EQ(told.size(), 0);

    // The capture surrounds only this start, so the text found must come from building its chain.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(manager->startNewRecordingToFilePath(path));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Voice Effect Not Available: test:missing is missing"), std::string::npos)
        << log;
    ASSERT_EQ(told.size(), 1);
    const auto failure = told.at(0).at(0).value<WBRecordingFailure>();
    EXPECT_EQ(failure.title, "Voice Effect Not Available");
    EXPECT_EQ(failure.message, "test:missing is missing\nThe take is recorded without it.");
    // The take records through what could be made.
    EXPECT_TRUE(manager->isRecording());
    // Two presets less the missing one leave one unit.
    EXPECT_EQ(manager->effectUnitCount(), 1);
    ASSERT_TRUE(backend.deliverSine(1000, 0.5f, 22050));

    // The same reason again, during the take and in the next one, is not told again.
    testing::internal::CaptureStderr();
    // The only preset of effect 1 is refused, which leaves an empty chain; the take still runs.
    manager->selectEffect(1);
    EXPECT_EQ(manager->effectUnitCount(), 0);
    manager->stopRecording();
    // A second take with the same missing plugin: the reason was told in the first, so the count
    // stays at one.
    ASSERT_TRUE(manager->startNewRecordingToFilePath(home.file("second.mov")));
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("Voice Effect Not Available"), std::string::npos) << log;
    EXPECT_EQ(told.size(), 1);

    // Another reason is.
    manager->selectEffect(2);
    // The text now names lv2:absent instead of test:missing, which makes it a new reason.
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told.at(1).at(0).value<WBRecordingFailure>().message,
              "lv2:absent is missing\nThe take is recorded without it.");
    EXPECT_TRUE(manager->isRecording());
    manager->stopRecording();

    const WBMediaProbe probe = WBMediaProbe::probe(path);
    ASSERT_TRUE(probe.opened);
    // The first take got one delivery of 22050 frames, one second at 22050 frames per second.
    EXPECT_NEAR(probe.durationSeconds, 1.0, 0.1);
}

// With no choice stored, the constructor takes the server's default source and writes it to the
// defaults. Choosing the device and opening it are separate steps: only startPreview opens the
// stream.
TEST_F(WBRecordingManagerTest, FirstLaunchStoresTheServersDefaultSourceAndOpensNothing)
{
    // A stored value would win over the server's default and make the next checks meaningless.
    ASSERT_FALSE(defaults->hasUserValue("selectedRecordingDeviceUID"));
    auto manager = make();
    EXPECT_EQ(defaults->stringForKey("selectedRecordingDeviceUID"), "mic");
    EXPECT_EQ(defaults->stringForKey("selectedPreviewDeviceUID"), "None");
    EXPECT_TRUE(manager->hasAudioChannel());
    // The microphone opens when something uses it: the recorder window's preview or a take.
    EXPECT_FALSE(manager->isPreviewing());
    EXPECT_FALSE(backend.isCapturing());
    manager->startPreview();
    EXPECT_TRUE(backend.isCapturing());
    EXPECT_EQ(backend.captureSource(), "mic");
    // The preview device is "None", so the input is captured for the level but not played back.
    EXPECT_FALSE(backend.isPlaying());
    manager->stopPreview();
    EXPECT_FALSE(backend.isCapturing());
}

// A stored device wins over the default source "mic", and storing the choice still opens no stream
// until the preview starts.
TEST_F(WBRecordingManagerTest, StoredRecordDeviceIsSelectedAtCreation)
{
    defaults->setObject("selectedRecordingDeviceUID", "usb");
    auto manager = make();
    EXPECT_EQ(manager->recordDeviceUID(), "usb");
    EXPECT_FALSE(backend.isCapturing());
    manager->startPreview();
    EXPECT_EQ(backend.captureSource(), "usb");
}

// Selecting devices while nothing is open changes the choice alone. A switch reopens what was open
// before it and nothing else, so the microphone stays closed.
TEST_F(WBRecordingManagerTest, ADeviceSwitchOpensNothingThatWasClosed)
{
    auto manager = make();
    manager->selectRecordDeviceWithUID("usb");
    manager->selectPreviewDeviceWithUID("headset");
    EXPECT_EQ(manager->recordDeviceUID(), "usb");
    EXPECT_EQ(manager->previewDeviceUID(), "headset");
    EXPECT_FALSE(manager->isPreviewing());
    EXPECT_FALSE(backend.isCapturing());
    EXPECT_FALSE(backend.isPlaying());
}

// Tells the test below which of the two devices to switch during the take.
struct SwitchCase
{
    const char* name;
    // True switches the input, false the monitoring output.
    bool recordDevice;
};

// Uses the same set-up as the other engine tests, run once for each kind of device.
class WBDeviceSwitchDuringATake : public WBRecordingManagerTest,
                                  public testing::WithParamInterface<SwitchCase>
{
};

INSTANTIATE_TEST_SUITE_P(Devices, WBDeviceSwitchDuringATake,
                         testing::Values(SwitchCase{"RecordDevice", true},
                                         SwitchCase{"MonitoringDevice", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A switch asked for during a take is held back until the take stops, then applied and stored.
// Otherwise the take would lose its stream or change its source halfway.
TEST_P(WBDeviceSwitchDuringATake, WaitsForTheTakeToEnd)
{
    auto manager = make();
    manager->startPreview();
    const QString path = home.file("take.mov");
    ASSERT_TRUE(manager->startNewRecordingToFilePath(path));
    backend.deliverSine(1000, 0.5f, 22050);
    if (GetParam().recordDevice)
        manager->selectRecordDeviceWithUID("usb");
    else
        manager->selectPreviewDeviceWithUID("headset");
    // The window loaded again while the take runs does not take its stream either.
    manager->startPreview();
    EXPECT_TRUE(manager->isRecording());
    // The take and the repeated preview request share one stream; a second would show here as 2.
    EXPECT_EQ(backend.openCaptureCount(), 1);
    EXPECT_EQ(backend.captureSource(), "mic");
    EXPECT_EQ(manager->recordDeviceUID(), "mic");
    // Before the switch the output in use is the server's default sink, although the stored choice
    // is "None".
    EXPECT_EQ(manager->previewDeviceUID(), "speakers");
    // The fake returns true only while a capture stream takes the frames, so this shows that the
    // old stream is still open.
    ASSERT_TRUE(backend.deliverSine(1000, 0.5f, 22050)) << "the take's stream was closed";
    manager->stopRecording();
    EXPECT_EQ(posted(kWBDidStopRecordingNotification), 1);

    // One take of both seconds, then the switch.
    const WBMediaProbe probe = WBMediaProbe::probe(path);
    ASSERT_TRUE(probe.opened);
    // Two deliveries of 22050 frames make two seconds, so nothing was cut at the switch.
    EXPECT_NEAR(probe.durationSeconds, 2.0, 0.1);
    // Only the device asked for has changed; the other keeps its earlier value.
    EXPECT_EQ(manager->recordDeviceUID(), GetParam().recordDevice ? "usb" : "mic");
    EXPECT_EQ(manager->previewDeviceUID(), GetParam().recordDevice ? "speakers" : "headset");
    EXPECT_EQ(defaults->stringForKey(GetParam().recordDevice ? "selectedRecordingDeviceUID"
                                                             : "selectedPreviewDeviceUID"),
              GetParam().recordDevice ? "usb" : "headset");
    EXPECT_FALSE(manager->isPreviewing()) << "stopping a take does not restart the preview";
}

// Switches the input while the preview runs, first to a good device, then to an unknown one, then
// to an output. The two failed attempts must leave the stored choice on the device that works.
TEST_F(WBRecordingManagerTest, RecordDeviceSwitches)
{
    auto manager = make();
    manager->startPreview();
    // The preview was running, so the switch closes its stream and opens one on the new source.
    manager->selectRecordDeviceWithUID("usb");
    EXPECT_EQ(defaults->stringForKey("selectedRecordingDeviceUID"), "usb");
    EXPECT_EQ(backend.captureSource(), "usb");
    EXPECT_TRUE(manager->isPreviewing());

    // Unknown device: the current one stays and is stored.
    manager->selectRecordDeviceWithUID("gone");
    EXPECT_EQ(defaults->stringForKey("selectedRecordingDeviceUID"), "usb");

    // A device that cannot record fails to be set: the old device is previewed again.
    testing::internal::CaptureStderr();
    // "speakers" exists, unlike "gone", but has no input. It therefore fails when it is set, which
    // is logged with the name of the method and the error.
    manager->selectRecordDeviceWithUID("speakers");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("WBRecordingManager.cpp:"), std::string::npos);
    EXPECT_NE(log.find(":selectRecordDeviceWithUID ### Err -50"), std::string::npos);
    EXPECT_EQ(defaults->stringForKey("selectedRecordingDeviceUID"), "usb");
    EXPECT_TRUE(manager->isPreviewing());
    // The failed attempt has to reopen the old source, or the level meter would go dead.
    EXPECT_EQ(backend.captureSource(), "usb");
    EXPECT_TRUE(backend.isCapturing());
}

// Follows the output choice and its gain through a missing volume, a stored one, "None" and an
// unknown device.
TEST_F(WBRecordingManagerTest, PreviewDeviceSwitchesAndTheMonitoringGain)
{
    auto manager = make();
    manager->startPreview();
    // No stored volume: the gain is 0.
    manager->selectPreviewDeviceWithUID("headset");
    EXPECT_EQ(defaults->stringForKey("selectedPreviewDeviceUID"), "headset");
    EXPECT_TRUE(manager->isAudioFeedbackEnabled());
    EXPECT_EQ(manager->feedbackGain(), 0.0f);
    EXPECT_EQ(backend.playbackSink(), "headset");

    defaults->setObject("feedbackVolume", 0.7);
    // Selecting the same device again makes the engine read the volume just stored.
    manager->selectPreviewDeviceWithUID("headset");
    EXPECT_FLOAT_EQ(manager->feedbackGain(), 0.7f);
    backend.deliver(std::vector<float>(64, 0.5f));
    // A sample of 0.5 at a gain of 0.7 is heard as 0.35.
    EXPECT_FLOAT_EQ(backend.pull(1).at(0), 0.35f);

    manager->selectPreviewDeviceWithUID("None");
    EXPECT_EQ(defaults->stringForKey("selectedPreviewDeviceUID"), "None");
    EXPECT_FALSE(manager->isAudioFeedbackEnabled());
    // "None" sets the gain back to 0 although 0.7 is still stored.
    EXPECT_EQ(manager->feedbackGain(), 0.0f);
    EXPECT_FALSE(backend.isPlaying());

    manager->selectPreviewDeviceWithUID("no-such-sink");
    // The unknown sink is not stored, so the choice stays at the value before it.
    EXPECT_EQ(defaults->stringForKey("selectedPreviewDeviceUID"), "None");
}

// Builds the input list from devices in different states, then checks that the combo box model
// shows the same rows. Outputs are left out, dead devices stay visible but disabled, and a device
// held by another process is marked.
TEST_F(WBRecordingManagerTest, RecordDeviceListSkipsOutputsDisablesDeadAndMarksHoggedDevices)
{
    // A device held by this very process gets no mark, so the test needs its real process id.
    const qint64 self = getpid();
    backend.setDevices({WBTestDevice("in1", "Built-in", true, false),
                        WBTestDevice("out1", "Speakers", false, true),
                        WBTestDevice("dead", "Dead Mic", true, false, false, 4242),
                        WBTestDevice("other", "Busy Mic", true, false, true, 4242),
                        WBTestDevice("mine", "My Mic", true, false, true, self)});
    // With nothing stored, the manager adopts this source, which is why its row is the selected
    // one.
    backend.setDefaultSource("other");
    auto manager = make();
    std::vector<WBDeviceMenuItem> items;
    ASSERT_TRUE(manager->recordDeviceItems(&items));
    // Five devices less the one output.
    ASSERT_EQ(items.size(), 4u);
    // The fields of a menu item that are compared, one row for each expected item.
    struct Row
    {
        QString title;
        QString uid;
        // The device's place in the server's whole list. The skipped output uses up 1, so the tags
        // run 0, 2, 3, 4.
        int tag;
        bool enabled;
        bool selected;
    };
    // The dead device is also held by 4242 but shows no mark; only the live one does.
    const Row expected[] = {{"Built-in", "in1", 0, true, false},
                            {"Dead Mic", "dead", 2, false, false},
                            {"Busy Mic [hogged by 4242]", "other", 3, true, true},
                            {"My Mic", "mine", 4, true, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].title, expected[i].title);
        EXPECT_EQ(items[i].uid, expected[i].uid);
        EXPECT_EQ(items[i].tag, expected[i].tag);
        EXPECT_EQ(items[i].enabled, expected[i].enabled);
        EXPECT_EQ(items[i].selected, expected[i].selected);
    }
    EXPECT_EQ(manager->recordingDevicesCount(), 4);

    // The pop-up shows the model: titles, UIDs and tags, the stored device, dead devices
    // disabled.
    WBDeviceListModel model(*manager, WBDeviceListModel::RecordDevices);
    QComboBox popUp;
    popUp.setModel(&model);
    popUp.setCurrentIndex(model.selectedRow());
    ASSERT_EQ(popUp.count(), 4);
    EXPECT_EQ(popUp.currentText(), "Busy Mic [hogged by 4242]");
    // Row 2 of the pop-up carries tag 3, so a row number must not be used in place of a tag.
    EXPECT_EQ(popUp.itemData(2, WBDeviceListModel::UidRole).toString(), "other");
    EXPECT_EQ(popUp.itemData(2, WBDeviceListModel::TagRole).toInt(), 3);
    EXPECT_FALSE(model.flags(model.index(1)).testFlag(Qt::ItemIsEnabled));
    EXPECT_TRUE(model.flags(model.index(0)).testFlag(Qt::ItemIsEnabled));
}

// The output list puts "None" and a separator before the devices, so the first real device is in
// row 2. The selected flag follows the stored choice each time the items are read.
TEST_F(WBRecordingManagerTest, PreviewDeviceListStartsWithNoneAndSelectsTheStoredDevice)
{
    auto manager = make();
    std::vector<WBDeviceMenuItem> items;
    ASSERT_TRUE(manager->previewDeviceItems(&items));
    // "None", the separator and the two outputs; the two inputs are left out.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].title, "None");
    EXPECT_TRUE(items[0].selected);
    EXPECT_TRUE(items[1].separator);
    EXPECT_EQ(items[2].uid, "speakers");
    EXPECT_EQ(items[3].uid, "headset");
    manager->selectPreviewDeviceWithUID("headset");
    // The items are a snapshot: they have to be fetched again to show the new choice.
    ASSERT_TRUE(manager->previewDeviceItems(&items));
    EXPECT_FALSE(items[0].selected);
    EXPECT_TRUE(items[3].selected);
    WBDeviceListModel model(*manager, WBDeviceListModel::PreviewDevices);
    QComboBox popUp;
    popUp.setModel(&model);
    popUp.setCurrentIndex(model.selectedRow());
    EXPECT_EQ(popUp.count(), 4);
    EXPECT_EQ(popUp.currentText(), "Headset");
    EXPECT_EQ(popUp.itemData(0, WBDeviceListModel::UidRole).toString(), "None");
    // A combo box draws the separator as one.
    EXPECT_EQ(popUp.itemData(1, Qt::AccessibleDescriptionRole).toString(), "separator");
    EXPECT_TRUE(model.data(model.index(1), WBDeviceListModel::SeparatorRole).toBool());
    EXPECT_FALSE(model.flags(model.index(1)).testFlag(Qt::ItemIsSelectable));
}

// The models refresh themselves when the server's devices change. Each change is awaited through
// the event loop, since the rows do not follow within the call that changes the devices.
TEST_F(WBRecordingManagerTest, DeviceListsFollowTheServerWhenDevicesComeAndGo)
{
    auto manager = make();
    WBDeviceListModel record(*manager, WBDeviceListModel::RecordDevices);
    WBDeviceListModel preview(*manager, WBDeviceListModel::PreviewDevices);
    QSignalSpy refreshed(&record, &WBDeviceListModel::refreshed);
    ASSERT_EQ(record.rowCount(), 2);
    backend.setDevices({WBTestDevice("mic", "Microphone", true, false),
                        WBTestDevice("speakers", "Speakers", false, true),
                        WBTestDevice("usb", "USB Microphone", true, false),
                        WBTestDevice("headset", "Headset", false, true),
                        WBTestDevice("webcam", "Webcam Microphone", true, false)});
    // wait() succeeds only for a signal emitted while it runs, so the refresh has to come later
    // than setDevices itself.
    ASSERT_TRUE(refreshed.wait(1000));
    ASSERT_EQ(record.rowCount(), 3);
    EXPECT_EQ(record.item(2).uid, "webcam");
    // The webcam is fifth in the server's list, hence tag 4, though it is third among the inputs.
    EXPECT_EQ(record.item(2).tag, 4);
    backend.removeDevice("usb");
    EXPECT_TRUE(QTest::qWaitFor([&] { return record.rowCount() == 2; }, 5000)) << record.rowCount();
    // Removing an input leaves the output list at "None", the separator and two devices.
    EXPECT_EQ(preview.rowCount(), 4);
    backend.removeDevice("headset");
    // Without the headset, "None", the separator and the speakers remain.
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview.rowCount() == 3; }, 5000))
        << preview.rowCount();
    EXPECT_EQ(record.rowCount(), 2);
}

// When the listing fails, refresh() returns false, logs the error, fills in the failure and leaves
// the rows alone, so the user still sees the last known devices.
TEST_F(WBRecordingManagerTest, UnreadableDeviceListIsReportedAndLeavesTheItems)
{
    auto manager = make();
    WBDeviceListModel model(*manager, WBDeviceListModel::RecordDevices);
    ASSERT_EQ(model.rowCount(), 2);
    backend.setDeviceListError(-3);
    testing::internal::CaptureStderr();
    WBRecordingFailure failure;
    EXPECT_FALSE(model.refresh(&failure));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("### Err -3"), std::string::npos);
    EXPECT_EQ(failure.title, "Could Not Get Device List");
    EXPECT_EQ(failure.message, "Trouble updating device list (Error -3)");
    EXPECT_EQ(model.rowCount(), 2);
    // The manager keeps no old list to count: it reports 0 while the model still holds its two
    // rows.
    EXPECT_EQ(manager->recordingDevicesCount(), 0);
}

// Repeated failures are signalled once until a listing succeeds again. Both kinds of list are put
// through failure, recovery and a second failure.
TEST_F(WBRecordingManagerTest, AFailingListingIsToldOnceAndBothListsKeepTheirItems)
{
    auto manager = make();
    for (const WBDeviceListModel::Kind kind :
         {WBDeviceListModel::RecordDevices, WBDeviceListModel::PreviewDevices}) {
        // The first round ends with an error set; the second model needs a working server for its
        // first load.
        backend.setDeviceListError(0);
        WBDeviceListModel model(*manager, kind);
        const int rows = model.rowCount();
        ASSERT_GT(rows, 0);
        EXPECT_TRUE(model.failure().isEmpty());
        QSignalSpy failed(&model, &WBDeviceListModel::failed);
        QSignalSpy refreshed(&model, &WBDeviceListModel::refreshed);
        backend.setDeviceListError(WBFakeAudioBackend::kErrorNoServer);
        // Two failing refreshes in a row must give one signal, not two.
        EXPECT_FALSE(model.refresh());
        EXPECT_FALSE(model.refresh());
        EXPECT_EQ(failed.count(), 1) << "kind " << kind;
        EXPECT_EQ(failed.at(0).at(0).value<WBRecordingFailure>().message,
                  "Trouble updating device list (Error -6)");
        EXPECT_EQ(model.failure().title, "Could Not Get Device List");
        EXPECT_EQ(model.rowCount(), rows);
        // refreshed belongs to successful listings only; neither failure may emit it.
        EXPECT_EQ(refreshed.count(), 0);
        // Working again, then failing again: told again.
        backend.setDeviceListError(0);
        EXPECT_TRUE(model.refresh());
        EXPECT_TRUE(model.failure().isEmpty());
        backend.setDeviceListError(-3);
        EXPECT_FALSE(model.refresh());
        // The successful refresh in between ended the first series of failures, so this one counts
        // as new.
        EXPECT_EQ(failed.count(), 2);
    }
}

// The stop notification is posted even when no take was running, so listeners can rely on it after
// any call of stopRecording.
TEST_F(WBRecordingManagerTest, StopWithoutRecordingStillPostsDidStop)
{
    auto manager = make();
    manager->stopRecording();
    EXPECT_EQ(posted(kWBDidStopRecordingNotification), 1);
    EXPECT_EQ(posted(kWBDidStartRecordingNotification), 0);
    EXPECT_FALSE(manager->isRecording());
}

// A plain file in the middle of the path makes the folder impossible to create. The start must
// fail with a message naming that folder, before anything is posted or captured.
TEST_F(WBRecordingManagerTest, FolderThatExistsAsAFileIsReportedAndNothingIsRecorded)
{
    QFile blocker(home.file("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto manager = make();
    WBRecordingFailure failure;
    EXPECT_FALSE(manager->startNewRecordingToFilePath(home.file("blocker/sub/take.mov"), &failure));
    EXPECT_EQ(failure.title, "Problem Creating Directory");
    // The message names the folder, "blocker/sub", and not the take's own file.
    EXPECT_EQ(failure.message,
              QStringLiteral("Could not create the directory: %1\nPlease check your "
                             "permissions and try again.")
                  .arg(home.file("blocker/sub")));
    EXPECT_EQ(posted(kWBDidStartRecordingNotification), 0);
    EXPECT_FALSE(manager->isRecording());
    EXPECT_FALSE(manager->isPreviewing());
    EXPECT_FALSE(QFileInfo::exists(home.file("blocker/sub")));
}

// Takes one recording through start, pause, resume and stop, checking states, notifications and
// level on the way. The missing folders a, b and c are made by the start.
TEST_F(WBRecordingManagerTest, RecordingMakesTheFoldersPostsAndWritesWhatWasNotPaused)
{
    auto manager = make();
    const QString path = home.file("a/b/c/take.mov");
    ASSERT_TRUE(manager->startNewRecordingToFilePath(path));
    EXPECT_EQ(posted(kWBDidStartRecordingNotification), 1);
    EXPECT_TRUE(manager->isRecording());
    EXPECT_FALSE(manager->isPreviewing());
    backend.deliverSine(440, 0.5f, 22050);
    manager->pauseRecording();
    EXPECT_TRUE(manager->isPaused());
    // This second of sound arrives during the pause.
    backend.deliverSine(440, 0.5f, 22050);
    manager->unpauseRecording();
    backend.deliverSine(440, 0.5f, 22050);
    const WBPowerLevel level = manager->powerLevel();
    // A sine of amplitude 0.5 has an RMS of 0.5 / √2 = 0.354, which is -9.03 dB; its peak of 0.5
    // is -6.02 dB.
    EXPECT_NEAR(level.average, -9.03, 0.1);
    EXPECT_NEAR(level.peak, -6.02, 0.1);
    manager->stopRecording();
    EXPECT_EQ(posted(kWBDidStopRecordingNotification), 1);
    EXPECT_FALSE(manager->isRecording());
    EXPECT_FALSE(manager->isPaused());
    // Stopping does not restart the preview, and nothing is measured any more.
    EXPECT_FALSE(manager->isPreviewing());
    // The level is unreadable after the stop; the last value measured must not linger on the
    // meter.
    EXPECT_EQ(manager->powerLevel().average, WBPowerLevel::kUnreadable);
    EXPECT_TRUE(QFileInfo(path).size() > 1000);
}

// A take that received no frames is removed and reported, yet it still posts its stop. Even a
// single frame is enough for a file that opens.
TEST_F(WBRecordingManagerTest, ATakeStoppedBeforeAnySoundLeavesNoFileAndSaysWhy)
{
    auto manager = make();
    QSignalSpy failed(manager.get(), &WBRecordingManager::takeFailed);
    const QString silent = home.file("takes/silent.mov");
    ASSERT_TRUE(manager->startNewRecordingToFilePath(silent));
    manager->stopRecording();
    EXPECT_EQ(posted(kWBDidStopRecordingNotification), 1);
    EXPECT_FALSE(QFileInfo::exists(silent)) << "no file that players cannot open";
    ASSERT_EQ(failed.size(), 1);
    const auto failure = failed.at(0).at(0).value<WBRecordingFailure>();
    EXPECT_EQ(failure.title, "Nothing Was Recorded");
    EXPECT_EQ(failure.message,
              "The recording stopped before any sound arrived from the input device.");

    // Whatever arrived, however little, is the take.
    for (const std::size_t frames : {1u, 300u, 2000u}) {
        const QString path = home.file(QStringLiteral("takes/%1.mov").arg(frames));
        ASSERT_TRUE(manager->startNewRecordingToFilePath(path));
        backend.deliverSine(440, 0.5f, frames);
        manager->stopRecording();
        const WBMediaProbe probe = WBMediaProbe::probe(path);
        ASSERT_TRUE(probe.opened) << frames;
        EXPECT_EQ(probe.codecName, "aac");
        // The decoder may return more than was delivered, because AAC codes whole blocks of
        // samples.
        EXPECT_GE(probe.samples.size(), frames);
    }
    // Still the one failure of the silent take: the three short ones reported nothing.
    EXPECT_EQ(failed.size(), 1);
}

// Before any frame arrives the level is the lowest float, not 0, which would read as full scale.
// The level notifications run on a timer during a preview and during a paused take, and end with
// the take.
TEST_F(WBRecordingManagerTest, LevelIsUnreadableBeforeAnyAudioAndNotificationsTick)
{
    auto manager = make();
    manager->startPreview();
    const WBPowerLevel level = manager->powerLevel();
    EXPECT_EQ(level.average, -FLT_MAX);
    EXPECT_EQ(level.peak, -FLT_MAX);
    // The preview ticks every 0.05 s, the first at once: eight ticks take seven steps, and
    // never less than 0.3 s however the timer is rounded.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return posted(WBPowerLevelDidUpdateNotification) >= 8; }, 10000));
    EXPECT_GE(clock.elapsed(), 300);
    // Counts from the preview are dropped, so the next eight ticks all belong to the take.
    mPosted.clear();
    clock.restart();
    ASSERT_TRUE(manager->startNewRecordingToFilePath(home.file("take.mov")));
    // Paused, the take must go on ticking, so that the meter stays alive.
    manager->pauseRecording();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return posted(WBPowerLevelDidUpdateNotification) >= 8; }, 10000));
    EXPECT_GE(clock.elapsed(), 300);
    manager->stopRecording();
    // Cleared after the stop, so whatever is counted from here on is a tick that came too late.
    mPosted.clear();
    // No tick after the stop: every timer due within two ticks has fired.
    ASSERT_TRUE(WBWaitForTimersDue(100));
    EXPECT_EQ(posted(WBPowerLevelDidUpdateNotification), 0);
}

// The stream is refused once, as the start opens it. The caller gets the error number, and no
// start notification goes out for a take that does not exist.
TEST_F(WBRecordingManagerTest, CaptureThatCannotStartRecordsNothingAndPostsNothing)
{
    auto manager = make();
    backend.failNextCapture(WBFakeAudioBackend::kErrorRefused);
    WBRecordingFailure failure;
    EXPECT_FALSE(manager->startNewRecordingToFilePath(home.file("take.mov"), &failure));
    EXPECT_EQ(failure.title, "Could Not Start Recording");
    EXPECT_EQ(failure.message, "Error -1");
    EXPECT_EQ(posted(kWBDidStartRecordingNotification), 0);
    EXPECT_FALSE(manager->isRecording());
}

// Uses a limit on file size to imitate a full disk. The engine has to notice the failed write by
// itself, stop the take, report it and keep the part already written.
TEST_F(WBRecordingManagerTest, WriteFailureDuringARecordingStopsItAndPostsDidStop)
{
    auto manager = make();
    QSignalSpy failed(manager.get(), &WBRecordingManager::takeFailed);
    // Files of this process may not grow beyond 16 KiB: the disk is "full" after about a second.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that the
    // engine can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered; the hard one stays, so the process may raise it again
    // afterwards.
    limited.rlim_cur = 16384;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // Kept in a variable and asserted later: leaving the test here would keep the limit in force
    // for the tests that follow.
    const bool started = manager->startNewRecordingToFilePath(home.file("take.mov"));
    // A second of sound at every pass until the full disk ends the take.
    const bool ended = QTest::qWaitFor(
        [&] {
            // Checked before each delivery, as the take ends through the event loop between two
            // passes.
            if (!manager->isRecording())
                return true;
            backend.deliverSine(440, 0.5f, 22050);
            return false;
        },
        20000);
    // Limit and signal handler are restored before the first assertion that could leave the test.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(started);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(manager->isRecording());
    EXPECT_EQ(posted(kWBDidStopRecordingNotification), 1);
    ASSERT_EQ(failed.size(), 1);
    const auto failure = failed.at(0).at(0).value<WBRecordingFailure>();
    EXPECT_EQ(failure.title, "Problem Recording");
    EXPECT_EQ(failure.message, "File too large");
    // What was written whole is kept, and every packet of it reads.
    EXPECT_EQ(failure.cutTake, home.file("take.mov"));
    const WBMediaProbe probe = WBMediaProbe::probe(failure.cutTake);
    ASSERT_TRUE(probe.opened);
    // Reading stops at the real end of the file, not at a broken packet.
    EXPECT_EQ(probe.readEnd, AVERROR_EOF);
    EXPECT_GE(probe.samples.size(), 22050u);
}

// Covers a null backend and one whose server cannot be reached. Both leave a manager that can be
// used without a crash: starts fail with the channel's message, lists are empty and stopping still
// posts.
TEST_F(WBRecordingManagerTest, NoServerMeansNoAudioChannel)
{
    for (const bool unreachable : {false, true}) {
        SCOPED_TRACE(unreachable ? "server not there" : "no backend");
        backend.setReachable(!unreachable);
        WBRecordingManager manager(unreachable ? &backend : nullptr, factory, *defaults,
                                   effectsPath);
        EXPECT_EQ(manager.channelFailure().title, "Could Not Create Audio Channel");
        EXPECT_EQ(manager.channelFailure().message,
                  "Check your audio device connections and try again");
        EXPECT_FALSE(manager.hasAudioChannel());
        WBRecordingFailure failure;
        // The start repeats the failure found at construction instead of one of its own.
        EXPECT_FALSE(manager.startNewRecordingToFilePath(home.file("take.mov"), &failure));
        EXPECT_EQ(failure.title, "Could Not Create Audio Channel");
        EXPECT_EQ(manager.powerLevel().peak, -FLT_MAX);
        EXPECT_EQ(manager.recordingDevicesCount(), 0);
        mPosted.clear();
        manager.stopRecording();
        EXPECT_EQ(posted(kWBDidStopRecordingNotification), 1);
    }
}

namespace {

// One way for a running take to lose its sound, with the message the user must get.
struct LossCase
{
    const char* name;
    // Breaks the fake server in the way the case is named for.
    std::function<void(WBFakeAudioBackend&)> lose;
    QString message;
    bool reconnects; // the next take makes a new connection
};

} // namespace

// Breaks a take in three ways and checks the same outcome: it ends by itself, is reported once,
// keeps a file that plays, and the next take records. A new connection is made only if the
// connection itself was lost.
TEST_F(WBRecordingManagerTest, TakeThatLosesItsStreamStopsKeepsAPlayableFileAndTheNextOneRecords)
{
    const LossCase cases[] = {
        {"capture stream fails",
         [](WBFakeAudioBackend& fake) { fake.failCapture(WBFakeAudioBackend::kErrorKilled); },
         "Entity killed", false},
        {"source goes away", [](WBFakeAudioBackend& fake) { fake.removeDevice("usb"); },
         "Entity killed", false},
        {"connection lost", [](WBFakeAudioBackend& fake) { fake.dropConnection(); },
         "Connection terminated", true},
    };
    // Set again in each round and before the second take, because one case removes "usb" from the
    // server.
    const std::vector<WBAudioDevice> devices = {WBTestDevice("mic", "Microphone", true, false),
                                                WBTestDevice("usb", "USB Microphone", true, false),
                                                WBTestDevice("speakers", "Speakers", false, true)};
    for (const LossCase& test : cases) {
        SCOPED_TRACE(test.name);
        backend.setDevices(devices);
        // The takes record from "usb", so removing that device takes away the very source in use.
        defaults->setObject("selectedRecordingDeviceUID", "usb");
        // A second backend for playing the take, so that playback neither needs the broken server
        // nor changes its connection count. It is declared before the movie that uses it and so
        // outlives it.
        WBFakeAudioBackend fresh;
        auto manager = make();
        QSignalSpy failed(manager.get(), &WBRecordingManager::takeFailed);
        // The fake's count goes on across the rounds, so only the difference says whether this
        // case reconnected.
        const int connectionsBefore = backend.connectionCount();
        const QString path = home.file(QStringLiteral("%1/take.mov").arg(test.name));
        mPosted.clear();
        ASSERT_TRUE(manager->startNewRecordingToFilePath(path));
        ASSERT_TRUE(backend.deliverSine(1000, 0.5f, 22050));
        test.lose(backend);
        // Nothing more arrives; the service tick notices.
        EXPECT_FALSE(backend.deliverSine(1000, 0.5f, 22050));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !manager->isRecording(); }, 10000));
        EXPECT_EQ(posted(kWBDidStopRecordingNotification), 1);
        ASSERT_EQ(failed.size(), 1);
        const auto failure = failed.at(0).at(0).value<WBRecordingFailure>();
        EXPECT_EQ(failure.title, "Problem Recording");
        EXPECT_EQ(failure.message, test.message);

        const WBMediaProbe probe = WBMediaProbe::probe(path);
        ASSERT_TRUE(probe.opened);
        WBExpectRecorderFormat(probe);
        // One second was delivered before the loss, and all of it must be in the file.
        EXPECT_NEAR(probe.durationSeconds, 1.0, 0.1);
        EXPECT_NEAR(probe.dominantFrequency(2048, 8192), 1000, 10);
        // The take plays.
        QString error;
        std::unique_ptr<WBMovie> movie = WBMovie::open(path, &error, &fresh);
        ASSERT_NE(movie, nullptr) << error.toStdString();
        movie->play();
        const std::vector<float> heard = fresh.pull(8192);
        ASSERT_EQ(heard.size(), 8192u);
        // The tone was recorded with an amplitude of 0.5; a peak above 0.3 tells it from silence
        // while allowing for the encoding.
        EXPECT_GT(*std::max_element(heard.begin(), heard.end()), 0.3f);

        // The device is back: the next take opens a new stream, on a new connection after a
        // loss, and records.
        backend.setDevices(devices);
        const QString next = home.file(QStringLiteral("%1/next.mov").arg(test.name));
        ASSERT_TRUE(manager->startNewRecordingToFilePath(next));
        EXPECT_EQ(backend.connectionCount() - connectionsBefore, test.reconnects ? 1 : 0);
        ASSERT_TRUE(backend.deliverSine(1000, 0.5f, 11025));
        manager->stopRecording();
        // The count is unchanged, so the second take ended without a failure.
        EXPECT_EQ(failed.size(), 1);
        // 11025 frames at 22050 per second are half a second.
        EXPECT_NEAR(WBMediaProbe::probe(next).durationSeconds, 0.5, 0.1);
    }
}

// A start on a lost connection tries to connect again. While the server is away this fails and
// posts nothing; the same manager then succeeds once the server is back.
TEST_F(WBRecordingManagerTest, StartWhileTheServerIsAwayFailsAndTheNextStartReconnects)
{
    auto manager = make();
    // False keeps the server unreachable after the drop, until setReachable(true).
    backend.dropConnection(false);
    WBRecordingFailure failure;
    EXPECT_FALSE(manager->startNewRecordingToFilePath(home.file("take.mov"), &failure));
    EXPECT_EQ(failure.title, "Could Not Start Recording");
    EXPECT_EQ(failure.message, "Connection refused");
    EXPECT_EQ(posted(kWBDidStartRecordingNotification), 0);
    backend.setReachable(true);
    ASSERT_TRUE(manager->startNewRecordingToFilePath(home.file("take.mov")));
    // The first connection and the one made by the second start; the refused attempt is not
    // counted.
    EXPECT_EQ(backend.connectionCount(), 2);
    manager->stopRecording();
}

// The output stream only serves listening, so its loss is logged and the stream closed, while the
// capture goes on and no failure is signalled.
TEST_F(WBRecordingManagerTest, LostMonitoringDeviceEndsTheMonitoringNotTheTake)
{
    defaults->setObject("feedbackVolume", 1.0);
    // Stored before the manager is made, so the take opens the playback stream from the start.
    defaults->setObject("selectedPreviewDeviceUID", "headset");
    auto manager = make();
    QSignalSpy failed(manager.get(), &WBRecordingManager::takeFailed);
    ASSERT_TRUE(manager->startNewRecordingToFilePath(home.file("take.mov")));
    ASSERT_EQ(backend.openPlaybackCount(), 1);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(backend.failPlayback(WBFakeAudioBackend::kErrorKilled));
    // The stream is closed from the event loop and not inside failPlayback, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return backend.openPlaybackCount() == 0; }, 10000));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("### Err -12"), std::string::npos);
    EXPECT_TRUE(manager->isRecording());
    // The capture stream still takes frames after the output has gone.
    EXPECT_TRUE(backend.deliverSine(1000, 0.5f, 2205));
    manager->stopRecording();
    EXPECT_EQ(failed.size(), 0);
}

// A preview that loses its server stays wanted: the engine closes the dead stream and tries again
// by itself until the server answers, with no new call of startPreview.
TEST_F(WBRecordingManagerTest, PreviewThatLosesTheServerOpensAgainOnceItIsBack)
{
    auto manager = make();
    manager->startPreview();
    ASSERT_TRUE(backend.isCapturing());
    testing::internal::CaptureStderr();
    backend.dropConnection(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !backend.isCapturing(); }, 10000));
    testing::internal::GetCapturedStderr();
    // isPreviewing tells what was asked for, isCapturing whether a stream is open. Between loss
    // and return they differ.
    EXPECT_TRUE(manager->isPreviewing());
    EXPECT_EQ(manager->powerLevel().average, WBPowerLevel::kUnreadable);
    backend.setReachable(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return backend.isCapturing(); }, 10000));
    EXPECT_EQ(backend.connectionCount(), 2);
    ASSERT_TRUE(backend.deliverSine(440, 0.5f, 2205));
    // The level is readable again, which shows that the new stream feeds the meter: -9.03 dB is
    // the RMS of a sine of amplitude 0.5.
    EXPECT_NEAR(manager->powerLevel().average, -9.03, 0.1);
}
