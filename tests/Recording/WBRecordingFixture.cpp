/*
 * Holds the fixture that recording tests share: fake devices, a factory of pass-through effect
 * units, and a set-up that catches alerts and notifications. SetUp creates the user defaults
 * inside the test home and hooks both global centres to this fixture's members. TearDown unhooks
 * them, because the callbacks capture the fixture and must not outlive it.
 */
#include "WBRecordingFixture.h"

namespace {
class PassThrough : public WBEffectUnit
{
public:
    void process(const float* in, float* out, std::size_t frames) override
    {
        std::copy(in, in + frames, out);
    }
};
} // namespace

WBAudioDevice WBTestDevice(const QString& uid, const QString& name, bool record, bool preview,
                           bool alive, qint64 hog)
{
    return WBAudioDevice{uid, name, record, preview, alive, hog};
}

void WBUseFourTestDevices(WBFakeAudioBackend& backend)
{
    backend.setDevices({WBTestDevice("mic", "Microphone", true, false),
                        WBTestDevice("speakers", "Speakers", false, true),
                        WBTestDevice("usb", "USB Microphone", true, false),
                        WBTestDevice("headset", "Headset", false, true)});
    backend.setDefaultSource("mic");
    backend.setDefaultSink("speakers");
}

std::unique_ptr<WBEffectUnit> WBRecordingTestFactory::create(const WBEffectPreset& preset,
                                                             QString* failure)
{
    // Noted before the check, so refused plugins appear in the list as well.
    created << preset.plugin;
    if (!preset.plugin.startsWith(QLatin1String("test:")) ||
        preset.plugin == QLatin1String("test:missing")) {
        *failure = preset.plugin + QStringLiteral(" is missing");
        return nullptr;
    }
    return std::make_unique<PassThrough>();
}

void WBRecordingFixture::SetUp()
{
    defaults =
        std::make_unique<WBUserDefaults>(home.file(".config/Warblet/org.warblet.Warblet.plist"));
    // Registered values are only fallbacks: hasUserValue stays false until a test or the engine
    // stores something.
    defaults->registerDefaults(
        {{"gender", 1}, {"selectedPreviewDeviceUID", "None"}, {"selectedEffect", -1}});
    WBAlertPresenter::setPresenter([this](const WBAlert& alert) {
        alerts << alert;
        return 0;
    });
    // The empty name subscribes to every notification; posted() later counts by name.
    WBNotificationCenter::defaultCenter().addObserver(
        &observer, QString(), nullptr,
        [this](const WBNotification& notification) { mPosted << notification.name; });
}

void WBRecordingFixture::TearDown()
{
    // The engine shows nothing: its failures are returned or announced.
    EXPECT_TRUE(alerts.isEmpty()) << alerts.value(0).title.toStdString();
    WBNotificationCenter::defaultCenter().removeObserver(&observer);
    WBAlertPresenter::setPresenter({});
}
