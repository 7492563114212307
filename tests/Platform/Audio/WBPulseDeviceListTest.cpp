// The backend's device listing, given again until the server tells of a change.

#include "WBPulseBackend.h"
#include "WBTestSoundServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class WBPulseDeviceListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        backend = WBPulseBackend::connect();
        ASSERT_NE(backend, nullptr);
    }
    // The name the listing gives the device; empty when it is not listed.
    QString listedName(const QString& uid)
    {
        std::vector<WBAudioDevice> devices;
        if (backend->deviceList(&devices) != 0)
            return QString();
        auto it = std::find_if(devices.begin(), devices.end(),
                               [&](const WBAudioDevice& device) { return device.uid == uid; });
        return it == devices.end() ? QString() : it->name;
    }
    // Lists until the device has that name, for as long as the server takes to tell.
    bool listsAs(const QString& uid, const QString& name)
    {
        const QDeadlineTimer deadline(5000);
        while (listedName(uid) != name && !deadline.hasExpired())
            QThread::msleep(5);
        return listedName(uid) == name;
    }

    WBTestSoundServer server;
    std::unique_ptr<WBPulseBackend> backend;
};

} // namespace

TEST_F(WBPulseDeviceListTest, DevicesThatComeOrGoReachTheNextListings)
{
    ASSERT_EQ(listedName("extra"), QString());
    ASSERT_TRUE(server.pactl({"load-module", "module-null-sink", "sink_name=extra",
                              "sink_properties=device.description=Extra"}));
    EXPECT_TRUE(listsAs("extra", "Extra"));
    ASSERT_TRUE(server.pactl({"unload-module", "module-remap-source"}));
    EXPECT_TRUE(listsAs("mic", QString()));
}

TEST_F(WBPulseDeviceListTest, AServerStartedAgainIsListedAnew)
{
    ASSERT_TRUE(server.pactl({"load-module", "module-null-sink", "sink_name=extra",
                              "sink_properties=device.description=Extra"}));
    ASSERT_TRUE(listsAs("extra", "Extra"));
    // The new server has only its first devices: nothing of the old connection's listing stays.
    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(listsAs("nullsink", "NullSink"));
    EXPECT_EQ(listedName("extra"), QString());
}

TEST_F(WBPulseDeviceListTest, TheServersDefaultsFollowItsChangesAndANewServer)
{
    ASSERT_EQ(listedName("mic"), "TestMic");
    ASSERT_EQ(backend->defaultSourceUid(), "sine");
    ASSERT_EQ(backend->defaultSinkUid(), "nullsink");
    ASSERT_TRUE(server.pactl({"load-module", "module-null-sink", "sink_name=extra"}));
    ASSERT_TRUE(server.pactl({"set-default-source", "mic"}));
    ASSERT_TRUE(server.pactl({"set-default-sink", "extra"}));
    const auto defaultsAre = [&](const QString& source, const QString& sink) {
        const QDeadlineTimer deadline(5000);
        while ((backend->defaultSourceUid() != source || backend->defaultSinkUid() != sink) &&
               !deadline.hasExpired())
            QThread::msleep(5);
        return backend->defaultSourceUid() == source && backend->defaultSinkUid() == sink;
    };
    EXPECT_TRUE(defaultsAre("mic", "extra"));
    // A server started again has its own defaults.
    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(defaultsAre("sine", "nullsink"));
}
