// The recorder window under a window manager keeps its size and place: in the taskbar and in
// the tray, across closing and reopening and across showing and hiding the effects area, the
// frame the X server shows is the one the settings keep, and nothing offers to maximize it.

#include "WBProgramRun.h"
#include "WBProgramSettings.h"
#include "WBTestDesktop.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"

#include <QDBusMessage>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int kShownHeight = 332;
constexpr int kHiddenHeight = 106;

enum class Mode
{
    Taskbar,
    Tray
};

class WBRecorderFrameProgramTest : public testing::TestWithParam<Mode>
{
protected:
    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
    }

    // The desktop of the mode, and the mode asked of the program.
    void startIn(Mode mode)
    {
        ASSERT_TRUE(desktop.start(mode == Mode::Tray ? WBTestDesktop::Tray::XEmbed
                                                     : WBTestDesktop::Tray::None))
            << desktop.error().toStdString();
        ASSERT_TRUE(WBWriteProgramMode(home, mode == Mode::Tray));
        ASSERT_TRUE(run.start());
    }

    // The recorder window once it is mapped; 0 when it does not come.
    WBTestDesktop::Window recorder() const
    {
        return desktop.waitForWindow(QStringLiteral("^Warblet$"));
    }

    // Waits until the frame has the height, then gives it as settled.
    QRect frameOfHeight(WBTestDesktop::Window window, int clientHeight)
    {
        (void)QTest::qWaitFor(
            [&] { return desktop.clientGeometry(window).height() == clientHeight; },
            WBProgramRun::kReactionMs);
        return desktop.settledFrame(window);
    }

    // The frame the settings keep, as the program last wrote them.
    std::optional<QRect> savedFrame() const
    {
        return WBSavedFrame(home, QStringLiteral("recordWindow"));
    }

    // The window's frame once the settings keep the one it shows: the first window of a run is
    // placed again once its decoration is known.
    QRect savedWhenShown(WBTestDesktop::Window window)
    {
        return desktop.frameWhen(window, [&](const QRect& frame) { return savedFrame() == frame; });
    }

    // Expects the settings to keep the frame, waiting for the program's write.
    void expectSaved(const QRect& frame, const char* when)
    {
        (void)QTest::qWaitFor([&] { return savedFrame() == frame; }, WBProgramRun::kReactionMs);
        EXPECT_EQ(savedFrame().value_or(QRect()), frame) << when;
    }

    // Clicks the Effects button at the left of the bottom band.
    static void clickEffects(WBTestDesktop::Window window, int clientHeight)
    {
        ASSERT_TRUE(WBProgramRun::click(QString::number(window), 30, clientHeight - 13));
    }

    void expectNoMaximize(WBTestDesktop::Window window)
    {
        const QStringList actions = desktop.allowedActions(window);
        EXPECT_TRUE(actions.contains(QStringLiteral("MOVE"))) << actions.join(' ').toStdString();
        for (const char* action : {"MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE"})
            EXPECT_FALSE(actions.contains(QLatin1String(action)))
                << action << " in " << actions.join(' ').toStdString();
    }

    WBTestHome home;
    WBTestDesktop desktop;
    WBProgramRun run;
};

TEST_P(WBRecorderFrameProgramTest, ClosingReopeningAndTheEffectsAreaKeepTheFrame)
{
    const Mode mode = GetParam();
    ASSERT_NO_FATAL_FAILURE(startIn(mode));
    WBTestDesktop::Window window = recorder();
    ASSERT_NE(window, 0u);
    const QRect first = savedWhenShown(window);
    const QRect content = desktop.clientGeometry(window);
    // The taskbar's window has the main menu's bar above the recorder.
    const int bar = content.height() - kShownHeight;
    if (mode == Mode::Tray)
        EXPECT_EQ(bar, 0);
    else
        EXPECT_GT(bar, 0);
    EXPECT_EQ(content.width(), 320);
    expectNoMaximize(window);
    expectSaved(first, "first launch");

    for (int cycle = 1; cycle <= 4; ++cycle) {
        ASSERT_TRUE(desktop.closeWindow(window));
        ASSERT_TRUE(desktop.waitUntilGone(window));
        expectSaved(first, "closed");
        ASSERT_EQ(run.call(QStringLiteral("Activate")).type(), QDBusMessage::ReplyMessage);
        window = recorder();
        ASSERT_NE(window, 0u) << "cycle " << cycle;
        // In the taskbar the closed recorder waits minimized: the window manager's animation
        // of its coming back runs first.
        EXPECT_EQ(desktop.frameWhenAt(window, first), first) << "cycle " << cycle;
        EXPECT_EQ(desktop.clientGeometry(window), content) << "cycle " << cycle;
        expectNoMaximize(window);
    }
    expectSaved(first, "after the cycles");

    // Hidden, the area's height goes and the top edge stays; shown, the first frame is back.
    QRect hidden;
    for (int toggle = 1; toggle <= 3; ++toggle) {
        const bool hiding = toggle % 2 == 1;
        ASSERT_NO_FATAL_FAILURE(clickEffects(window, desktop.clientGeometry(window).height()));
        const QRect frame = frameOfHeight(window, (hiding ? kHiddenHeight : kShownHeight) + bar);
        if (hiding) {
            EXPECT_EQ(frame.topLeft(), first.topLeft()) << "toggle " << toggle;
            EXPECT_EQ(frame.height(), first.height() - (kShownHeight - kHiddenHeight))
                << "toggle " << toggle;
            if (!hidden.isNull()) {
                EXPECT_EQ(frame, hidden) << "toggle " << toggle;
            }
            hidden = frame;
        } else {
            EXPECT_EQ(frame, first) << "toggle " << toggle;
            EXPECT_EQ(desktop.clientGeometry(window), content) << "toggle " << toggle;
        }
        expectSaved(frame, hiding ? "hidden" : "shown");
        expectNoMaximize(window);
    }
    EXPECT_TRUE(run.quit());
    expectSaved(hidden, "after the quit");
}

INSTANTIATE_TEST_SUITE_P(Modes, WBRecorderFrameProgramTest,
                         testing::Values(Mode::Taskbar, Mode::Tray),
                         [](const testing::TestParamInfo<Mode>& info) {
                             return info.param == Mode::Tray ? std::string("Tray")
                                                             : std::string("Taskbar");
                         });

using WBRecorderFrameAcrossModesTest = WBRecorderFrameProgramTest;

TEST_F(WBRecorderFrameAcrossModesTest, TheTaskbarsFrameIsTheTraysWithoutTheMenuBar)
{
    ASSERT_NO_FATAL_FAILURE(startIn(Mode::Taskbar));
    WBTestDesktop::Window window = recorder();
    ASSERT_NE(window, 0u);
    const QRect taskbar = savedWhenShown(window);
    const int bar = desktop.clientGeometry(window).height() - kShownHeight;
    expectSaved(taskbar, "taskbar");
    EXPECT_TRUE(run.quit());
    desktop.stop();

    // The same place in the tray, the content as high as before, with no bar above it.
    ASSERT_NO_FATAL_FAILURE(startIn(Mode::Tray));
    window = recorder();
    ASSERT_NE(window, 0u);
    const QRect tray = savedWhenShown(window);
    EXPECT_EQ(tray.topLeft(), taskbar.topLeft());
    EXPECT_EQ(tray.height(), taskbar.height() - bar);
    EXPECT_EQ(desktop.clientGeometry(window).height(), kShownHeight);
    expectSaved(tray, "tray");
    EXPECT_TRUE(run.quit());
}

} // namespace
