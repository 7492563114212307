// The recorder window's effects area, saved frame and effect cells.

#include "WBMainWindow.h"
#include "WBContrast.h"
#include "WBEffectCell.h"
#include "WBTestHome.h"
#include "WBTestRecorderMenu.h"
#include "WBUserDefaults.h"
#include "WBWindowFrameAutosave.h"

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// One row of the table. hidden is the state before the toggle, so true asks for the shown height
// and false for the hidden one.
struct ToggleCase
{
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    QRect frame;
    bool hidden;
    QRect expected;
};

// The edge is y + height, 30 + 994. QRect::bottom() would give 1023, one less, because it names
// the last row inside.
const QRect kVisible(0, 30, 1280, 994); // bottom edge at 1024

class WBEffectsToggle : public testing::TestWithParam<ToggleCase>
{
};

TEST_P(WBEffectsToggle, Geometry)
{
    const ToggleCase& c = GetParam();
    // The visible area is passed in, so the results do not depend on the screen of the machine
    // that runs the test.
    EXPECT_EQ(WBMainWindow::toggledFrame(c.frame, c.hidden, kVisible), c.expected);
}

// The clamp in numbers: a window at 900 would end at 900 + 332 = 1232, beyond 1024, so its top
// becomes 1024 - 332 = 692. A window already at 692 ends exactly on 1024 and stays.
INSTANTIATE_TEST_SUITE_P(
    Table, WBEffectsToggle,
    testing::Values(
        // Showing keeps the top edge and grows down to 332.
        ToggleCase{"Show", QRect(100, 200, 320, 106), true, QRect(100, 200, 320, 332)},
        // Hiding keeps the top edge and shrinks to 106.
        ToggleCase{"Hide", QRect(100, 200, 320, 332), false, QRect(100, 200, 320, 106)},
        // Near the bottom the shown window sits on the visible frame's bottom and grows up.
        ToggleCase{"ShowClamped", QRect(100, 900, 320, 106), true, QRect(100, 692, 320, 332)},
        ToggleCase{"ShowJustFits", QRect(100, 692, 320, 106), true, QRect(100, 692, 320, 332)},
        // Hiding the clamped window does not move it back down.
        ToggleCase{"HideAfterClamp", QRect(100, 692, 320, 332), false, QRect(100, 692, 320, 106)}),
    [](const testing::TestParamInfo<ToggleCase>& info) { return std::string(info.param.name); });

TEST(WBEffectsToggleMenuBar, BothHeightsGrowByTheBar)
{
    // The bar's 25 comes on top of either height: 106 + 25 = 131 hidden, 332 + 25 = 357 shown.
    // Without it the content would lose that much.
    EXPECT_EQ(WBMainWindow::toggledFrame(QRect(0, 100, 320, 131), true, kVisible, 25),
              QRect(0, 100, 320, 357));
    EXPECT_EQ(WBMainWindow::toggledFrame(QRect(0, 100, 320, 357), false, kVisible, 25),
              QRect(0, 100, 320, 131));
}

TEST(WBEffectsToggleDecoration, TheWindowManagersFrameSurroundsTheContent)
{
    // Shown and hidden, the content keeps its heights inside the title bar and the border.
    const QMargins decoration(1, 20, 1, 5);
    // The decoration adds 20 + 5 = 25 to the height: 106 + 25 = 131 and 332 + 25 = 357. The width
    // of 322 passes through unchanged. The clamp further down works on the whole frame, 1024 - 357
    // = 667.
    EXPECT_EQ(WBMainWindow::toggledFrame(QRect(99, 80, 322, 131), true, kVisible, 0, decoration),
              QRect(99, 80, 322, 357));
    // Bar and decoration add up: 332 + 20 + 25 = 377 shown, 106 + 20 + 25 = 151 hidden.
    EXPECT_EQ(WBMainWindow::toggledFrame(QRect(99, 80, 322, 377), false, kVisible, 20, decoration),
              QRect(99, 80, 322, 151));
    // Near the bottom the frame's bottom, border included, sits on the visible frame's bottom.
    EXPECT_EQ(WBMainWindow::toggledFrame(QRect(99, 900, 322, 131), true, kVisible, 0, decoration),
              QRect(99, 667, 322, 357));
}

TEST(WBEffectsToggleTwice, ReturnsToTheFrame)
{
    // The round trip holds because the shown frame has room, 60 + 332 = 392. A hidden window at
    // 900 would not come back: showing lifts it to 692, and hiding leaves it there.
    const QRect frame(40, 60, 320, 332);
    const QRect hidden = WBMainWindow::toggledFrame(frame, false, kVisible);
    EXPECT_EQ(WBMainWindow::toggledFrame(hidden, true, kVisible), frame);
}

class WBMainWindowSetUp : public testing::Test
{
protected:
    // Clears the stored effects state and the saved frame, so that a test begins as a first launch
    // does. A test that needs either of them stores it before it calls makeWindow().
    WBMainWindowSetUp()
    {
        defaults.removeObject("hideEffects");
        defaults.removeObject("NSWindow Frame recordWindow");
    }

    // A window with an effects area, set up like the recorder's.
    std::unique_ptr<WBMainWindow> makeWindow()
    {
        // The area is handed over before setUp(), because the window's height, the area's
        // visibility and the menu's title must all agree with the stored state once setUp() is
        // done. The menu has to outlive the window's use of it, which the fixture's member does.
        auto window = std::make_unique<WBMainWindow>(defaults);
        auto* layout = new QVBoxLayout(window->contentView());
        layout->setContentsMargins(0, 0, 0, 0);
        // No delete is needed for the plain new: adding a widget to the layout gives it to the
        // content view, which destroys it.
        auto* top = new QWidget;
        top->setFixedHeight(60);
        area = new QWidget;
        layout->addWidget(top);
        // With stretch 1 the area takes the height that the top part's 60 leaves over. The spacer
        // after it has stretch 0 and gets room only when the area is hidden; it then holds the top
        // part at the upper edge.
        layout->addWidget(area, 1);
        layout->addStretch(0);
        window->setFixedWidth(320);
        window->setEffectsArea(area);
        window->setUp(&menu, nullptr);
        return window;
    }

    QString toggleTitle() const
    {
        // Looked up by its fixed place, since the text is the very thing that changes with the
        // state.
        return menu.recorderItemAt(WBRecorderMenu::kEffectsToggleItemIndex)->text();
    }

    // Comes first because the path of defaults is made from it.
    WBTestHome home;
    WBUserDefaults defaults{home.file("defaults.plist")};
    WBTestRecorderMenu menu;
    // Owned by the content view of the window from makeWindow(), so it is valid only while that
    // window lives.
    QWidget* area = nullptr;
};

TEST_F(WBMainWindowSetUp, OpensWithTheEffectsShownAndCentred)
{
    auto window = makeWindow();
    EXPECT_EQ(window->frame().height(), WBMainWindow::kShownHeight);
    EXPECT_FALSE(defaults.boolForKey("hideEffects"));
    EXPECT_EQ(toggleTitle(), "Hide Effects");
    EXPECT_EQ(window->frame().center(), window->visibleFrame().center());
    EXPECT_FALSE(area->isHidden());
}

TEST_F(WBMainWindowSetUp, KeepsTheStoredHiddenStateAndToggles)
{
    defaults.setObject("hideEffects", true);
    auto window = makeWindow();
    EXPECT_EQ(window->frame().height(), WBMainWindow::kHiddenHeight);
    EXPECT_TRUE(defaults.boolForKey("hideEffects"));
    EXPECT_EQ(toggleTitle(), "Show Effects");
    EXPECT_TRUE(area->isHidden());
    // Taken before the toggle: the window must grow by moving its bottom edge alone. The toggle
    // goes through the menu item, so the way from the menu to the window is covered too.
    const int top = window->frame().top();

    menu.perform(menu.recorderItemAt(WBRecorderMenu::kEffectsToggleItemIndex));
    EXPECT_EQ(window->frame().height(), WBMainWindow::kShownHeight);
    EXPECT_EQ(window->frame().top(), top);
    EXPECT_FALSE(defaults.boolForKey("hideEffects"));
    EXPECT_EQ(toggleTitle(), "Hide Effects");
}

TEST_F(WBMainWindowSetUp, AMenuBarSitsAboveTheContentAndAddsItsHeight)
{
    auto window = makeWindow();
    QMenuBar* bar = menu.createMenuBar();
    // A native bar may be shown by the desktop outside the window, where it would add nothing to
    // the window's height.
    bar->setNativeMenuBar(false);
    window->setMenuBar(bar);
    // Depends on font and style, so it is asked for here instead of being written as a number.
    const int barHeight = bar->sizeHint().height();
    EXPECT_GT(barHeight, 0);
    EXPECT_EQ(window->height(), WBMainWindow::kShownHeight + barHeight);
    window->show();
    EXPECT_EQ(window->contentView()->geometry().top(), barHeight);
    window->toggleEffects();
    EXPECT_EQ(window->height(), WBMainWindow::kHiddenHeight + barHeight);
    // The limits have to follow the toggle as well, or the window could still be stretched to the
    // shown height.
    EXPECT_EQ(window->maximumHeight(), WBMainWindow::kHiddenHeight + barHeight);
}

TEST_F(WBMainWindowSetUp, TheSizeIsFixedByTheEffectsState)
{
    auto window = makeWindow();
    // Equal minimum and maximum leave the user no other size to drag to. Qt bounds a resize by
    // these limits, so each toggle has to move both of them along with the height.
    EXPECT_EQ(window->minimumSize(), QSize(320, WBMainWindow::kShownHeight));
    EXPECT_EQ(window->maximumSize(), QSize(320, WBMainWindow::kShownHeight));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    window->toggleEffects();
    EXPECT_EQ(window->minimumSize(), QSize(320, WBMainWindow::kHiddenHeight));
    EXPECT_EQ(window->maximumSize(), QSize(320, WBMainWindow::kHiddenHeight));
    window->toggleEffects();
    EXPECT_EQ(window->maximumSize(), QSize(320, WBMainWindow::kShownHeight));
}

TEST_F(WBMainWindowSetUp, ASavedFrameOfAnotherHeightGivesItsPlaceOnly)
{
    // Saved by a window that had grown, or in the other mode with a menu bar.
    defaults.setObject("NSWindow Frame recordWindow", "50 70 322 482 0 0 1280 1024");
    auto window = makeWindow();
    // Of the stored numbers only the corner, 50 and 70, is used here. The 322 by 482 gives way to
    // the size that belongs to the present state.
    EXPECT_EQ(window->frame(), QRect(50, 70, 320, WBMainWindow::kShownHeight));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The saved corner is the frame's; the window's own area is inside the decoration.
    const QMargins decoration = window->decoration();
    EXPECT_EQ(window->frame().topLeft(), QPoint(50, 70));
    // frame() includes the decoration and geometry() does not, so the content starts further in by
    // the left and top margins. They are read after the window is exposed, when the window manager
    // has put its frame around it.
    EXPECT_EQ(window->geometry(), QRect(50 + decoration.left(), 70 + decoration.top(), 320,
                                        WBMainWindow::kShownHeight));
    window->toggleEffects();
    EXPECT_EQ(window->frame().topLeft(), QPoint(50, 70));
    EXPECT_EQ(window->height(), WBMainWindow::kHiddenHeight);
}

TEST_F(WBMainWindowSetUp, WithoutAMenuBarTheMenusKeysWorkInTheWindow)
{
    int records = 0;
    bool recordEnabled = true;
    WBResponderChain::Responder recorder;
    // The result tells whether the selector was taken, so the responder must refuse the ones it
    // does not know. Adding the comparison counts 1 for the record selector and 0 for others.
    recorder.perform = [&](const QString& selector, QAction*) {
        records += selector == QLatin1String("firstButtonPressed");
        return selector == QLatin1String("firstButtonPressed");
    };
    // An empty optional leaves the question to others, while false is an answer and disables the
    // item.
    recorder.validate = [&](const QString& selector, QAction*) -> std::optional<bool> {
        if (selector == QLatin1String("firstButtonPressed"))
            return recordEnabled;
        return std::nullopt;
    };
    QObject owner;
    menu.addResponder(&owner, recorder);
    auto window = makeWindow();
    window->show();
    window->activateWindow();
    // Qt runs window shortcuts only in the active window, so a key sent earlier would have no
    // effect.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(records, 1);
    // The key asks as the menu item does.
    recordEnabled = false;
    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(records, 1);
    // The recorder's responder refuses this selector, and the toggle still has to be reached.
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(defaults.boolForKey("hideEffects"));
    EXPECT_EQ(window->height(), WBMainWindow::kHiddenHeight);
}

TEST_F(WBMainWindowSetUp, RestoresTheSavedFrameAndSavesMoves)
{
    defaults.setObject("NSWindow Frame recordWindow", "50 70 320 332 0 0 1280 1024");
    auto window = makeWindow();
    EXPECT_EQ(window->frame(), QRect(50, 70, 320, 332));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->move(80, 90);
    // Read straight after move(), so the new place must be stored by then and not only when the
    // window closes.
    const std::optional<QRect> saved = WBWindowFrameAutosave::storedFrame(defaults, "recordWindow");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->topLeft(), QPoint(80, 90));
    EXPECT_EQ(*saved, window->frame());
    // The frame's four numbers are followed by four for the screen, the same form that these tests
    // store by hand.
    const QStringList parts = defaults.stringForKey("NSWindow Frame recordWindow").split(' ');
    EXPECT_EQ(parts.size(), 8);
}

TEST_F(WBMainWindowSetUp, ASavedFrameOffEveryScreenIsBroughtBack)
{
    // The saved x is worked out from the real screen, so it lies beyond the right edge whatever
    // the screen's width.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    defaults.setObject("NSWindow Frame recordWindow",
                       QStringLiteral("%1 70 320 332 0 0 5000 1024").arg(screen.right() + 2000));
    auto window = makeWindow();
    EXPECT_TRUE(window->frame().intersects(screen));
    // Only the axis that was off the screen is corrected; y = 70 was usable and stays.
    EXPECT_EQ(window->frame().top(), 70);
}

TEST(WBEffectCellShade, BodyShades)
{
    // The pairs need their own parentheses, since the comma inside the braces would otherwise
    // split the macro's arguments. In the values, the second flag makes a difference only when the
    // first is set.
    EXPECT_EQ(WBEffectCell::bodyShade(false, false), (std::pair{0.0f, 0.2f}));
    EXPECT_EQ(WBEffectCell::bodyShade(false, true), (std::pair{0.0f, 0.2f}));
    EXPECT_EQ(WBEffectCell::bodyShade(true, false), (std::pair{0.2f, 0.87f}));
    EXPECT_EQ(WBEffectCell::bodyShade(true, true), (std::pair{0.4f, 0.87f}));
}

TEST(WBEffectCellTitle, ReadsOnTheBodyWhetherTheEffectIsChosenOrRecords)
{
    for (const bool selected : {false, true})
        for (const bool recording : {false, true}) {
            WBEffectCell cell(1, "Echo");
            cell.resize(90, 60);
            cell.setChecked(selected);
            // While the application is active: an inactive one greys every cell.
            cell.setEnabled(true);
            cell.setRecordingSource(
                [recording] { return WBEffectCell::RecordingState{recording}; });
            // Drawn on the drawer's near-black.
            QImage picture(cell.size(), QImage::Format_RGB32);
            picture.fill(QColor::fromRgbF(0.0f, 0.0f, 0.0f));
            // DrawChildren without DrawWindowBackground leaves the black fill in place where the
            // cell paints nothing, so the contrast is measured against the ground given here.
            cell.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
            // The title's line, below the picture, inside the border.
            const QRect title(8, picture.height() - 22, picture.width() - 16, 16);
            // 4.5 to 1 is the lowest contrast that WCAG level AA accepts for text of normal size.
            EXPECT_GE(WBTextContrast(picture, title), 4.5)
                << "selected " << selected << " recording " << recording;
        }
}

TEST(WBEffectCellBorder, DashesMoveOnlyWhileRecordingUnpaused)
{
    WBEffectCell cell(0, "Echo");
    cell.resize(90, 60);
    cell.setChecked(true);
    WBEffectCell::RecordingState state{true, false};
    cell.setRecordingSource([&state] { return state; });
    // The phase is static and shared by all cells, so an earlier drawing may have moved it. It is
    // set here to start the sequence from a known value.
    WBEffectCell::setPhase(0);
    QList<float> phases;
    for (int i = 0; i < 6; ++i) {
        cell.grab();
        phases.append(WBEffectCell::phase());
    }
    // Each grab paints once and lowers the phase by 1; after -4 it returns to 0, a cycle of five.
    // Six paintings therefore end on -1, the value that must stay while paused or idle.
    EXPECT_EQ(phases, (QList<float>{-1, -2, -3, -4, 0, -1}));
    state.paused = true;
    cell.grab();
    EXPECT_EQ(WBEffectCell::phase(), -1);
    state = {false, false};
    cell.grab();
    EXPECT_EQ(WBEffectCell::phase(), -1);

    // The recording border is drawn in the selected cell only.
    state = {true, true};
    // Paused, so that taking the picture does not move the phase and the border is what differs
    // between the two.
    const QImage recording = cell.grab().toImage();
    state = {false, false};
    const QImage idle = cell.grab().toImage();
    EXPECT_NE(recording.pixel(5, 30), idle.pixel(5, 30));
}

} // namespace
