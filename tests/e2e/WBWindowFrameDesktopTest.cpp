// The rule every window of the program keeps its frame by, under a window manager (openbox) with
// windows of the test's own: the frame the settings keep is the one the X server shows, for a
// window made anew at each opening (notes, reminders, fired reminders), for one shown again
// (the recorder), for one whose content grows and shrinks (fired reminders) and for one centred
// at each opening (preferences); a saved frame off the screen comes back onto it. The first
// window a run shows has no decoration to go by: its frame is set again once the window manager
// has framed it, which the test waits for.

#include "WBTestDesktop.h"
#include "WBTestHome.h"
#include "WBUserDefaults.h"
#include "WBWindowFrame.h"
#include "WBWindowFrameAutosave.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

const QString kName = QStringLiteral("testWindow");
const QRect kScreen(0, 0, 1280, 1024);

// How a window of the test is made.
struct Options
{
    QSize size = QSize(400, 300);
    bool autosave = true;
    // Of that size only, as the recorder and the preferences are.
    bool fixedSize = false;
    // Content of that height, set before the window is shown, as the fired reminders'
    // window is sized by its rows.
    int contentHeight = 0;
};

class WBWindowFrameDesktopTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(desktop.start()) << desktop.error().toStdString(); }

    struct Shown
    {
        std::unique_ptr<QWidget> widget;
        WBWindowFrame* frame = nullptr;
        WBTestDesktop::Window window = 0;
    };

    // A new window whose frame is kept under the name (when autosaved), restored and shown;
    // returned once the window manager has framed it.
    Shown open(const Options& options = {})
    {
        Shown shown;
        shown.widget = std::make_unique<QWidget>(nullptr, Qt::Window);
        shown.widget->setWindowTitle(QStringLiteral("Frame test"));
        shown.widget->resize(options.size);
        if (options.fixedSize)
            shown.widget->setFixedSize(options.size);
        shown.frame = new WBWindowFrame(shown.widget.get());
        if (options.autosave)
            shown.frame->setAutosave(defaults, kName);
        shown.frame->restore();
        if (options.contentHeight > 0)
            shown.frame->setContentSize(QSize(shown.widget->width(), options.contentHeight));
        shown.widget->show();
        shown.window = WBTestDesktop::Window(shown.widget->winId());
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.frame->isFramed(); }));
        return shown;
    }

    // Closes the window as the user does, and lets it go.
    void close(Shown& shown)
    {
        ASSERT_TRUE(desktop.closeWindow(shown.window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.widget->isVisible(); }));
        ASSERT_TRUE(desktop.waitUntilGone(shown.window));
        shown = Shown();
    }

    std::optional<QRect> saved() { return WBWindowFrameAutosave::storedFrame(defaults, kName); }

    void expectSaved(const QRect& frame, const std::string& when)
    {
        (void)QTest::qWaitFor([&] { return saved() == frame; });
        EXPECT_EQ(saved().value_or(QRect()), frame) << when;
    }

    WBTestHome home;
    WBUserDefaults defaults{home.file("defaults.plist")};
    WBTestDesktop desktop;
};

TEST_F(WBWindowFrameDesktopTest, AWindowMadeAnewShowsTheSavedFrameAtEveryOpening)
{
    const QRect seeded(150, 120, 500, 360);
    WBWindowFrameAutosave::storeFrame(defaults, kName, seeded, kScreen);
    Shown shown = open();
    EXPECT_EQ(desktop.frameWhenAt(shown.window, seeded), seeded);
    const QRect content = desktop.clientGeometry(shown.window);
    EXPECT_EQ(content, seeded.marginsRemoved(desktop.frameExtents(shown.window)));
    EXPECT_GT(desktop.frameExtents(shown.window).top(), 0);
    for (int cycle = 1; cycle <= 4; ++cycle) {
        const std::string when = "cycle " + std::to_string(cycle);
        ASSERT_NO_FATAL_FAILURE(close(shown));
        expectSaved(seeded, when);
        shown = open();
        EXPECT_EQ(desktop.frameWhenAt(shown.window, seeded), seeded) << when;
        EXPECT_EQ(desktop.clientGeometry(shown.window), content) << when;
        expectSaved(seeded, when);
    }
}

TEST_F(WBWindowFrameDesktopTest, AWindowShownAgainKeepsItsFrameAndWhereItIsPut)
{
    const Options fixed{QSize(320, 240), true, true};
    Shown shown = open(fixed);
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    const QRect first = desktop.frameWhen(shown.window, [&](const QRect& frame) {
        return (frame.center() - centre).manhattanLength() <= 1;
    });
    EXPECT_EQ(desktop.clientGeometry(shown.window).size(), QSize(320, 240));
    expectSaved(first, "shown");
    for (int cycle = 1; cycle <= 4; ++cycle) {
        const std::string when = "cycle " + std::to_string(cycle);
        shown.widget->hide();
        ASSERT_TRUE(desktop.waitUntilGone(shown.window));
        shown.widget->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.frame->isFramed(); }));
        EXPECT_EQ(desktop.frameWhenAt(shown.window, first), first) << when;
        expectSaved(first, when);
    }
    const QRect moved = first.translated(-30, 40);
    shown.frame->setFrame(moved);
    EXPECT_EQ(desktop.frameWhenAt(shown.window, moved), moved);
    expectSaved(moved, "moved");
    ASSERT_NO_FATAL_FAILURE(close(shown));
    Shown again = open(fixed);
    EXPECT_EQ(desktop.frameWhenAt(again.window, moved), moved);
}

TEST_F(WBWindowFrameDesktopTest, ContentThatGrowsAndShrinksKeepsTheTopEdge)
{
    const QRect seeded(200, 150, 340, 120);
    WBWindowFrameAutosave::storeFrame(defaults, kName, seeded, kScreen);
    Shown shown = open();
    QRect frame = desktop.frameWhenAt(shown.window, seeded);
    EXPECT_EQ(frame, seeded);
    const QMargins decoration = desktop.frameExtents(shown.window);
    for (const int height : {117, 273, 65}) {
        shown.frame->setContentSize(QSize(shown.widget->width(), height));
        frame = desktop.frameWhen(shown.window, [&](const QRect&) {
            return desktop.clientGeometry(shown.window).height() == height;
        });
        EXPECT_EQ(frame.topLeft(), seeded.topLeft()) << height;
        EXPECT_EQ(frame.height(), height + decoration.top() + decoration.bottom());
        expectSaved(frame, std::to_string(height));
    }
    ASSERT_NO_FATAL_FAILURE(close(shown));
    // The next window has the place and the width; its own rows set its height.
    Shown again = open({QSize(400, 300), true, false, 117});
    const QRect expected(seeded.topLeft(), QSize(seeded.width(), frame.height() + 117 - 65));
    EXPECT_EQ(desktop.frameWhenAt(again.window, expected), expected);
}

TEST_F(WBWindowFrameDesktopTest, ACentredWindowIsCentredWithItsDecoration)
{
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    const auto centred = [&](const QRect& frame) {
        return (frame.center() - centre).manhattanLength() <= 1;
    };
    for (int cycle = 0; cycle < 3; ++cycle) {
        Shown shown = open({QSize(450, 300), false, true});
        const QRect frame = desktop.frameWhen(shown.window, centred);
        EXPECT_TRUE(centred(frame)) << "cycle " << cycle << ": " << frame.x() << "," << frame.y();
        EXPECT_EQ(desktop.clientGeometry(shown.window).size(), QSize(450, 300));
        ASSERT_NO_FATAL_FAILURE(close(shown));
    }
    EXPECT_FALSE(saved().has_value());
}

TEST_F(WBWindowFrameDesktopTest, ASavedFrameOffTheScreenComesBackOntoIt)
{
    // Saved on a screen left of this one and below it, that is gone.
    WBWindowFrameAutosave::storeFrame(defaults, kName, QRect(-2000, 2400, 500, 360),
                                      QRect(-3000, 0, 5000, 3000));
    Shown shown = open();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = desktop.frameWhen(shown.window, [&](const QRect& frame) {
        return screen.contains(frame) && frame.size() == QSize(500, 360);
    });
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y();
    EXPECT_EQ(frame.size(), QSize(500, 360));
    expectSaved(frame, "brought back");
}

} // namespace
