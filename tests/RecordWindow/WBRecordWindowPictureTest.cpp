// The recorder window on the test environment's PulseAudio server and X display: a real
// recording from the "mic" device, checked with libavformat, and a picture of the window
// while it records with the effects shown.

#include "WBEffectTitles.h"
#include "WBEffectsMatrix.h"
#include "WBLv2EffectUnit.h"
#include "WBMainWindow.h"
#include "WBMediaProbe.h"
#include "WBPulseBackend.h"
#include "WBRecordWindowController.h"
#include "WBRecordingManager.h"
#include "WBResources.h"
#include "WBTestHome.h"
#include "WBTestRecorderMenu.h"
#include "WBUserDefaults.h"
#include "WBUserDefaultsController.h"

#include <QDir>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the real recorder controller against a live PulseAudio server and window system. SetUp
// sends takes to a folder in the test's home, seeds the defaults, then builds the engine on the
// shared backend and the controller on the engine. The single test follows one take through that
// chain: record, picture, stop, probe the written file, then fold and unfold the effects. Its
// steps share one window and one take, so each starts from the state the step before it left.
class WBRecordWindowOnPulse : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so the body never runs with a null
        // controller.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("PULSE_SERVER")) << "run inside scripts/test-env";
        home.setVariable("TMPDIR", home.file("tmp"));
        QDir().mkpath(home.file("tmp"));
        WBUserDefaultsController::registerDefaults();
        defaults().setObject("selectedRecordingDeviceUID", "mic");
        defaults().setObject("genderSelected", true);
        defaults().setObject("selectedEffect", qlonglong(3));
        // With neither value left from an earlier run, the window opens with its effects shown,
        // which the first toggleEffects() in the test relies on to reach the hidden height.
        defaults().removeObject("hideEffects");
        defaults().removeObject("NSWindow Frame recordWindow");
        backend = WBPulseBackend::shared();
        ASSERT_NE(backend, nullptr);
        engine = std::make_unique<WBRecordingManager>(
            backend, factory, defaults(), WBResources::path(QStringLiteral("effects.plist")));
        menu = std::make_unique<WBTestRecorderMenu>();
        controller =
            std::make_unique<WBRecordWindowController>(WBRecordWindowController::Collaborators{
                *engine, defaults(), currentFile, nullptr, menu.get()});
    }

    static WBUserDefaults& defaults() { return WBUserDefaults::standardUserDefaults(); }

    // Members are destroyed in reverse order, so the controller goes first, while the engine, menu
    // and current file it was given still exist.
    WBTestHome home;
    WBTestCurrentFile currentFile;
    // Borrowed from shared(), so the fixture does not delete it.
    WBPulseBackend* backend = nullptr;
    WBLv2EffectUnitFactory factory{22050};
    std::unique_ptr<WBRecordingManager> engine;
    std::unique_ptr<WBTestRecorderMenu> menu;
    std::unique_ptr<WBRecordWindowController> controller;
};

TEST_F(WBRecordWindowOnPulse, RecordsATakeAndShowsTheWindowWhileRecording)
{
    controller->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    controller->firstButtonPressed(nullptr);
    ASSERT_TRUE(engine->isRecording());
    // The window shows the take's time as it grows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->timeFieldValue() > 1.2; }, 10000))
        << controller->timeFieldValue();
    EXPECT_EQ(controller->effectsMatrix()->selectedTag(), 3);

    const QString folder = QStringLiteral(WB_TEST_BINARY_DIR) + QStringLiteral("/artifacts");
    QDir().mkpath(folder);
    const QImage picture = controller->window()->grab().toImage();
    // Equal only at a device pixel ratio of 1; at 2 the grabbed image would have twice the
    // window's height in pixels.
    EXPECT_EQ(picture.height(), controller->window()->height());
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/recorder-window.png")));

    // The same call that started the take now stops it, and the file is probed only after that.
    controller->firstButtonPressed(nullptr);
    const QString path = controller->recordingPath();
    EXPECT_EQ(currentFile.currentFilepath(), path);
    const WBMediaProbe probe = WBMediaProbe::probe(path);
    ASSERT_TRUE(probe.opened);
    EXPECT_EQ(probe.codecName, "aac");
    EXPECT_EQ(probe.sampleRate, 22050);
    EXPECT_EQ(probe.channels, 1);
    // The wait above ended past 1.2 seconds, so this bound leaves about 0.2 seconds for the file
    // to be shorter than the time shown.
    EXPECT_GT(probe.durationSeconds, 1.0);
    EXPECT_NE(controller->progressView()->contentView(), controller->recordingLevelView());
    controller->window()->grab().save(folder + QStringLiteral("/recorder-window-take.png"));

    controller->window()->toggleEffects();
    // The height is polled while events run, for up to five seconds, and a timeout prints the
    // height reached.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return controller->window()->frame().height() == WBMainWindow::kHiddenHeight; },
        5000))
        << controller->window()->frame().height();
    controller->window()->grab().save(folder + QStringLiteral("/recorder-window-hidden.png"));

    // In the taskbar mode the main menu's bar sits at the window's top.
    QMenuBar* bar = menu->createMenuBar();
    // A native bar could be handed to the desktop and take no room in the window; the height
    // expected below counts the bar's own height.
    bar->setNativeMenuBar(false);
    controller->window()->setMenuBar(bar);
    controller->window()->toggleEffects();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return controller->window()->frame().height() ==
                   WBMainWindow::kShownHeight + bar->sizeHint().height();
        },
        5000))
        << controller->window()->frame().height();
    controller->window()->grab().save(folder + QStringLiteral("/recorder-window-menubar.png"));
}

} // namespace
