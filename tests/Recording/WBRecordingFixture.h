#pragma once

#include "WBAlertPresenter.h"
#include "WBNotificationCenter.h"
#include "WBRecordingManager.h"
#include "WBTestHome.h"
#include "WBUserDefaults.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// Makes units for "test:" plugins (except "test:missing") and remembers what it was asked.
class WBRecordingTestFactory : public WBEffectUnitFactory
{
public:
    std::unique_ptr<WBEffectUnit> create(const WBEffectPreset& preset) override;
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
