#pragma once

#include "WBAlertPresenter.h"
#include "WBEffectTitles.h"
#include "WBFakeAudioBackend.h"
#include "WBLv2EffectUnit.h"
#include "WBNotificationCenter.h"
#include "WBRecordWindowController.h"
#include "WBRecordingManager.h"
#include "WBResources.h"
#include "WBTestHome.h"
#include "WBTestRecorderMenu.h"
#include "WBUserDefaults.h"
#include "WBUserDefaultsController.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// A recorder window on the capture engine over the scripted sound server, with a main menu,
// the current recording, a clock the test moves and alerts collected instead of shown.
class WBRecordWindowFixture : public testing::Test
{
protected:
    WBRecordWindowFixture()
    {
        // Takes go to a temporary folder of this test's own.
        home.setVariable("TMPDIR", home.file("tmp"));
        QDir().mkpath(home.file("tmp"));
        WBUserDefaultsController::registerDefaults();
        backend.setDevices({{"fakemic", "Fake Microphone", true, false, true, -1},
                            {"fakesink", "Fake Speakers", false, true, true, -1}});
        backend.setDefaultSource("fakemic");
        backend.setDefaultSink("fakesink");
        for (const char* key : {"selectedEffect", "genderSelected", "gender", "hideEffects",
                                "alwaysOnTopWhileRecording", "NSWindow Frame recordWindow"})
            defaults().removeObject(QString::fromLatin1(key));
        WBAlertPresenter::setPresenter([this](const WBAlert& alert) {
            alerts.append(alert);
            return 0;
        });
        engine = std::make_unique<WBRecordingManager>(
            &backend, factory, defaults(), WBResources::path(QStringLiteral("effects.plist")));
        menu = std::make_unique<WBTestRecorderMenu>();
    }

    ~WBRecordWindowFixture() override
    {
        delete controller.data();
        WBAlertPresenter::setPresenter({});
    }

    static WBUserDefaults& defaults() { return WBUserDefaults::standardUserDefaults(); }

    // The controller with its window loaded.
    WBRecordWindowController& load()
    {
        controller = new WBRecordWindowController(WBRecordWindowController::Collaborators{
            *engine, defaults(), currentFile, nullptr, menu.get()});
        controller->setMovieBackend(&backend);
        controller->setClock([this] { return now; });
        controller->window();
        return *controller;
    }

    // Starts a recording, feeds it seconds of tone and stops it, leaving a take.
    void recordTake(double seconds = 1.0)
    {
        controller->firstButtonPressed(nullptr);
        ASSERT_TRUE(engine->isRecording());
        backend.deliverSine(440, 0.5f, std::size_t(seconds * 22050));
        controller->firstButtonPressed(nullptr);
        ASSERT_NE(controller->currentMovie(), nullptr);
    }

    // Feeds a second of tone at every pass until the engine ends the take on its own (a full
    // disk); false when it goes on.
    bool feedUntilTheTakeEnds()
    {
        return QTest::qWaitFor(
            [&] {
                if (!engine->isRecording())
                    return true;
                backend.deliverSine(440, 0.5f, 22050);
                return false;
            },
            30000);
    }

    static void postLevel()
    {
        WBNotificationCenter::defaultCenter().post(
            QString::fromLatin1(WBPowerLevelDidUpdateNotification));
    }

    WBTestHome home;
    WBTestCurrentFile currentFile;
    WBFakeAudioBackend backend;
    WBLv2EffectUnitFactory factory{22050};
    std::unique_ptr<WBRecordingManager> engine;
    std::unique_ptr<WBTestRecorderMenu> menu;
    QPointer<WBRecordWindowController> controller;
    QList<WBAlert> alerts;
    double now = 1000.0;
};
