#pragma once

#include "WBAlertPresenter.h"
#include "WBFakeAudioBackend.h"
#include "WBNotificationCenter.h"
#include "WBRecordingManager.h"
#include "WBTestHome.h"
#include "WBUserDefaults.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// A device of the fake sound server; alive and held by nobody unless told.
WBAudioDevice WBTestDevice(const QString& uid, const QString& name, bool record, bool preview,
                           bool alive = true, qint64 hog = -1);

// The devices that the engine's and the Recording pane's tests start from: the inputs "mic"
// (the default) and "usb", the outputs "speakers" (the default) and "headset".
void WBUseFourTestDevices(WBFakeAudioBackend& backend);

// Makes units for "test:" plugins (except "test:missing", for which it says "<plugin> is
// missing") and remembers what it was asked.
class WBRecordingTestFactory : public WBEffectUnitFactory
{
public:
    std::unique_ptr<WBEffectUnit> create(const WBEffectPreset& preset, QString* failure) override;
    QStringList created;
};

// A test home, user defaults with the application's registered values, answered alerts and
// counted notifications.
class WBRecordingFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    int posted(const char* name) const { return mPosted.count(QString::fromLatin1(name)); }

    WBTestHome home;
    std::unique_ptr<WBUserDefaults> defaults;
    WBRecordingTestFactory factory;
    QList<WBAlert> alerts;
    QStringList mPosted;
    QObject observer;
};
