// The capture engine on the fake backend: effect chains, devices, recordings and failures.

#include "WBFakeAudioBackend.h"
#include "WBPropertyList.h"
#include "WBRecordingFixture.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QVariantMap preset(const QString& plugin, int type = WBEffectPreset::kEffectType)
{
    return {{"type", type}, {"plugin", plugin}};
}

QVariantList presets(const QStringList& plugins)
{
    QVariantList list;
    for (const QString& plugin : plugins)
        list << preset(plugin);
    return list;
}

WBAudioDevice device(const QString& uid, const QString& name, bool record, bool preview,
                     bool alive = true, qint64 hog = -1)
{
    return WBAudioDevice{uid, name, record, preview, alive, hog};
}

class WBRecordingManagerTest : public WBRecordingFixture
{
protected:
    void SetUp() override
    {
        WBRecordingFixture::SetUp();
        backend.setDevices({device("mic", "Microphone", true, false),
                            device("speakers", "Speakers", false, true),
                            device("usb", "USB Microphone", true, false),
                            device("headset", "Headset", false, true)});
        backend.setDefaultSource("mic");
        backend.setDefaultSink("speakers");
        QVariantList effects;
        effects << QVariantMap{{"presets", presets({"test:plain"})},
                               {"malePresets", presets({"test:male"})},
                               {"femalePresets", presets({"test:female"})}};
        effects << QVariantMap{{"presets", presets({"test:plain"})},
                               {"malePresets", presets({"test:male"})}};
        effects << QVariantMap{{"presets", presets({"test:plain"})}};
        QStringList seven;
        for (int i = 0; i < 7; ++i)
            seven << QStringLiteral("test:unit%1").arg(i);
        effects << QVariantMap{{"presets", presets(seven)}};
        effects << QVariantMap{
            {"presets", QVariantList{preset("test:wrongtype", 0x61756d75), preset("test:missing"),
                                     preset("test:plain")}}};
        effectsPath = home.file("effects.plist");
        ASSERT_TRUE(WBPropertyList::writeFile(effectsPath, effects));
    }

    std::unique_ptr<WBRecordingManager> make(const QString& effects)
    {
        return std::make_unique<WBRecordingManager>(&backend, factory, *defaults, effects);
    }
    std::unique_ptr<WBRecordingManager> make() { return make(effectsPath); }

    WBFakeAudioBackend backend;
    QString effectsPath;
};

struct ChainCase
{
    const char* name;
    int effect;
    int gender;
    bool withList;
    QStringList created;
    int units;
};

} // namespace

TEST_F(WBRecordingManagerTest, EffectChainFollowsTheEffectIndexTheGenderAndTheList)
{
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
    for (const ChainCase& test : cases) {
        SCOPED_TRACE(test.name);
        defaults->setObject("gender", test.gender);
        auto manager = make(test.withList ? effectsPath : QString());
        manager->selectEffect(test.effect);
        factory.created.clear();
        ASSERT_TRUE(manager->startNewRecordingToFilePath(home.file("takes/take.mov")));
        EXPECT_EQ(factory.created, test.created);
        EXPECT_EQ(manager->effectUnitCount(), test.units);
        manager->stopRecording();
    }
}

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

TEST_F(WBRecordingManagerTest, SelectingAnEffectDuringARecordingRebuildsWithoutPausing)
{
    auto manager = make();
    ASSERT_TRUE(manager->startNewRecordingToFilePath(home.file("take.mov")));
    backend.deliverSine(440, 0.5f, 2205);
    manager->selectEffect(3);
    EXPECT_EQ(manager->effectUnitCount(), 6);
    EXPECT_FALSE(manager->isPaused());
    manager->pauseRecording();
    manager->selectEffect(0);
    EXPECT_EQ(manager->effectUnitCount(), 1);
    EXPECT_TRUE(manager->isPaused());
    EXPECT_TRUE(manager->isRecording());
    manager->stopRecording();
}

TEST_F(WBRecordingManagerTest, FirstLaunchStoresTheServersDefaultSourceAndPreviewsIt)
{
    ASSERT_FALSE(defaults->hasUserValue("selectedRecordingDeviceUID"));
    auto manager = make();
    EXPECT_EQ(defaults->stringForKey("selectedRecordingDeviceUID"), "mic");
    EXPECT_EQ(defaults->stringForKey("selectedPreviewDeviceUID"), "None");
    EXPECT_TRUE(manager->isPreviewing());
    EXPECT_TRUE(backend.isCapturing());
    EXPECT_EQ(backend.captureSource(), "mic");
    EXPECT_FALSE(backend.isPlaying());
    EXPECT_TRUE(manager->hasAudioChannel());
}

TEST_F(WBRecordingManagerTest, StoredRecordDeviceIsSelectedAtCreation)
{
    defaults->setObject("selectedRecordingDeviceUID", "usb");
    auto manager = make();
    EXPECT_EQ(manager->recordDeviceUID(), "usb");
    EXPECT_EQ(backend.captureSource(), "usb");
}

TEST_F(WBRecordingManagerTest, RecordDeviceSwitches)
{
    auto manager = make();
    manager->selectRecordDeviceWithUID("usb");
    EXPECT_EQ(defaults->stringForKey("selectedRecordingDeviceUID"), "usb");
    EXPECT_EQ(backend.captureSource(), "usb");
    EXPECT_TRUE(manager->isPreviewing());

    // Unknown device: the current one stays and is stored.
    manager->selectRecordDeviceWithUID("gone");
    EXPECT_EQ(defaults->stringForKey("selectedRecordingDeviceUID"), "usb");

    // A device that cannot record fails to be set: the old device is previewed again.
    testing::internal::CaptureStderr();
    manager->selectRecordDeviceWithUID("speakers");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("WBRecordingManager.cpp:"), std::string::npos);
    EXPECT_NE(log.find(":selectRecordDeviceWithUID ### Err -50"), std::string::npos);
    EXPECT_EQ(defaults->stringForKey("selectedRecordingDeviceUID"), "usb");
    EXPECT_TRUE(manager->isPreviewing());
    EXPECT_EQ(backend.captureSource(), "usb");
    EXPECT_TRUE(backend.isCapturing());
}

TEST_F(WBRecordingManagerTest, PreviewDeviceSwitchesAndTheMonitoringGain)
{
    auto manager = make();
    // No stored volume: the gain is 0.
    manager->selectPreviewDeviceWithUID("headset");
    EXPECT_EQ(defaults->stringForKey("selectedPreviewDeviceUID"), "headset");
    EXPECT_TRUE(manager->isAudioFeedbackEnabled());
    EXPECT_EQ(manager->feedbackGain(), 0.0f);
    EXPECT_EQ(backend.playbackSink(), "headset");

    defaults->setObject("feedbackVolume", 0.7);
    manager->selectPreviewDeviceWithUID("headset");
    EXPECT_FLOAT_EQ(manager->feedbackGain(), 0.7f);
    backend.deliver(std::vector<float>(64, 0.5f));
    EXPECT_FLOAT_EQ(backend.pull(1).at(0), 0.35f);

    manager->selectPreviewDeviceWithUID("None");
    EXPECT_EQ(defaults->stringForKey("selectedPreviewDeviceUID"), "None");
    EXPECT_FALSE(manager->isAudioFeedbackEnabled());
    EXPECT_EQ(manager->feedbackGain(), 0.0f);
    EXPECT_FALSE(backend.isPlaying());

    manager->selectPreviewDeviceWithUID("no-such-sink");
    EXPECT_EQ(defaults->stringForKey("selectedPreviewDeviceUID"), "None");
}

TEST_F(WBRecordingManagerTest, RecordDeviceListSkipsOutputsDisablesDeadAndMarksHoggedDevices)
{
    const qint64 self = getpid();
    backend.setDevices({device("in1", "Built-in", true, false),
                        device("out1", "Speakers", false, true),
                        device("dead", "Dead Mic", true, false, false, 4242),
                        device("other", "Busy Mic", true, false, true, 4242),
                        device("mine", "My Mic", true, false, true, self)});
    backend.setDefaultSource("other");
    auto manager = make();
    std::vector<WBDeviceMenuItem> items;
    ASSERT_TRUE(manager->recordDeviceItems(&items));
    ASSERT_EQ(items.size(), 4u);
    struct Row
    {
        QString title;
        QString uid;
        int tag;
        bool enabled;
        bool selected;
    };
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

    QComboBox popUp;
    manager->updateDevicesPopUp(&popUp);
    ASSERT_EQ(popUp.count(), 4);
    EXPECT_EQ(popUp.currentText(), "Busy Mic [hogged by 4242]");
    EXPECT_EQ(popUp.itemData(2).toString(), "other");
    EXPECT_FALSE(qobject_cast<QStandardItemModel*>(popUp.model())->item(1)->isEnabled());
}

TEST_F(WBRecordingManagerTest, PreviewDeviceListStartsWithNoneAndSelectsTheStoredDevice)
{
    auto manager = make();
    std::vector<WBDeviceMenuItem> items = manager->previewDeviceItems();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].title, "None");
    EXPECT_TRUE(items[0].selected);
    EXPECT_TRUE(items[1].separator);
    EXPECT_EQ(items[2].uid, "speakers");
    EXPECT_EQ(items[3].uid, "headset");
    manager->selectPreviewDeviceWithUID("headset");
    items = manager->previewDeviceItems();
    EXPECT_FALSE(items[0].selected);
    EXPECT_TRUE(items[3].selected);
    QComboBox popUp;
    manager->updatePreviewDevicesPopUp(&popUp);
    EXPECT_EQ(popUp.count(), 4);
    EXPECT_EQ(popUp.currentText(), "Headset");
}

TEST_F(WBRecordingManagerTest, UnreadableDeviceListShowsItsAlertAndLeavesThePopUp)
{
    auto manager = make();
    QComboBox popUp;
    popUp.addItem("kept");
    backend.setDeviceListError(-3);
    testing::internal::CaptureStderr();
    manager->updateDevicesPopUp(&popUp);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("### Err -3"), std::string::npos);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].title, "Could Not Get Device List");
    EXPECT_EQ(alerts[0].message, "Trouble updating device list (Error -3)");
    EXPECT_EQ(popUp.count(), 1);
    EXPECT_EQ(manager->recordingDevicesCount(), 0);
}

TEST_F(WBRecordingManagerTest, StopWithoutRecordingStillPostsDidStop)
{
    auto manager = make();
    manager->stopRecording();
    EXPECT_EQ(posted(kWBDidStopRecordingNotification), 1);
    EXPECT_EQ(posted(kWBDidStartRecordingNotification), 0);
    EXPECT_FALSE(manager->isRecording());
}

TEST_F(WBRecordingManagerTest, FolderThatExistsAsAFileGivesTheAlertAndNoRecording)
{
    QFile blocker(home.file("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto manager = make();
    EXPECT_FALSE(manager->startNewRecordingToFilePath(home.file("blocker/sub/take.mov")));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].title, "Problem Creating Directory");
    EXPECT_TRUE(alerts[0].critical);
    EXPECT_EQ(alerts[0].message,
              QStringLiteral("Could not create the directory: %1\nPlease check your "
                             "permissions and try again.")
                  .arg(home.file("blocker/sub")));
    EXPECT_EQ(posted(kWBDidStartRecordingNotification), 0);
    EXPECT_FALSE(manager->isRecording());
    EXPECT_FALSE(manager->isPreviewing());
    EXPECT_FALSE(QFileInfo::exists(home.file("blocker/sub")));
}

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
    backend.deliverSine(440, 0.5f, 22050);
    manager->unpauseRecording();
    backend.deliverSine(440, 0.5f, 22050);
    const WBPowerLevel level = manager->powerLevel();
    EXPECT_NEAR(level.average, -9.03, 0.1);
    EXPECT_NEAR(level.peak, -6.02, 0.1);
    manager->stopRecording();
    EXPECT_EQ(posted(kWBDidStopRecordingNotification), 1);
    EXPECT_FALSE(manager->isRecording());
    EXPECT_FALSE(manager->isPaused());
    // Stopping does not restart the preview, and nothing is measured any more.
    EXPECT_FALSE(manager->isPreviewing());
    EXPECT_EQ(manager->powerLevel().average, WBPowerLevel::kUnreadable);
    EXPECT_TRUE(QFileInfo(path).size() > 1000);
}

TEST_F(WBRecordingManagerTest, LevelIsUnreadableBeforeAnyAudioAndNotificationsTick)
{
    auto manager = make();
    const WBPowerLevel level = manager->powerLevel();
    EXPECT_EQ(level.average, -FLT_MAX);
    EXPECT_EQ(level.peak, -FLT_MAX);
    QTest::qWait(520);
    // The preview ticks every 0.05 s, the first at once.
    EXPECT_GE(posted(WBPowerLevelDidUpdateNotification), 8);
    EXPECT_LE(posted(WBPowerLevelDidUpdateNotification), 13);
    mPosted.clear();
    ASSERT_TRUE(manager->startNewRecordingToFilePath(home.file("take.mov")));
    manager->pauseRecording();
    QTest::qWait(520);
    EXPECT_GE(posted(WBPowerLevelDidUpdateNotification), 8);
    manager->stopRecording();
    mPosted.clear();
    QTest::qWait(120);
    EXPECT_EQ(posted(WBPowerLevelDidUpdateNotification), 0);
}

TEST_F(WBRecordingManagerTest, CaptureThatCannotStartRecordsNothingAndPostsNothing)
{
    auto manager = make();
    backend.failNextCapture(WBFakeAudioBackend::kErrorRefused);
    EXPECT_FALSE(manager->startNewRecordingToFilePath(home.file("take.mov")));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].title, "Could Not Start Recording");
    EXPECT_EQ(posted(kWBDidStartRecordingNotification), 0);
    EXPECT_FALSE(manager->isRecording());
}

TEST_F(WBRecordingManagerTest, WriteFailureDuringARecordingStopsItAndPostsDidStop)
{
    auto manager = make();
    // Files of this process may not grow beyond 16 KiB: the disk is "full" after about a second.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 16384;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool started = manager->startNewRecordingToFilePath(home.file("take.mov"));
    for (int i = 0; i < 100 && manager->isRecording(); ++i) {
        backend.deliverSine(440, 0.5f, 22050);
        QTest::qWait(20);
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(started);
    EXPECT_FALSE(manager->isRecording());
    EXPECT_EQ(posted(kWBDidStopRecordingNotification), 1);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].title, "Problem Recording");
    EXPECT_FALSE(alerts[0].message.isEmpty());
}

TEST_F(WBRecordingManagerTest, NoServerMeansNoAudioChannel)
{
    WBRecordingManager manager(nullptr, factory, *defaults, effectsPath);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].title, "Could Not Create Audio Channel");
    EXPECT_EQ(alerts[0].message, "Check your audio device connections and try again");
    EXPECT_TRUE(alerts[0].critical);
    EXPECT_FALSE(manager.hasAudioChannel());
    EXPECT_FALSE(manager.startNewRecordingToFilePath(home.file("take.mov")));
    EXPECT_EQ(manager.powerLevel().peak, -FLT_MAX);
    EXPECT_EQ(manager.recordingDevicesCount(), 0);
    manager.stopRecording();
    EXPECT_EQ(posted(kWBDidStopRecordingNotification), 1);
}
