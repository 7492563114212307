/*
 * Drives the preferences controller with three plain panes of known sizes and checks the window's
 * size, title and stored choice and how long its panes live. The fixture hands the controller one
 * factory for each pane, and each factory counts its calls, so a test can tell a reused pane from
 * a new one. Opening and selecting are over when paneShown arrives, so the helpers set a spy on
 * that signal before they act. Closing deletes the window through a posted event, which has to be
 * delivered before a test can expect the window to be gone.
 */
#include "WBPreferencesController.h"
#include "WBPreferencesWindow.h"
#include "WBTestHome.h"
#include "WBUserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace {

// A pane of a fixed size with one text field, counting how many of its kind were made.
QWidget* makePane(int width, int height, int* made)
{
    auto* pane = new QWidget();
    auto* layout = new QVBoxLayout(pane);
    layout->addWidget(new QLineEdit(pane));
    // The fixed size lets the tests work out the window's exact size, which is the pane's plus the
    // toolbar's height.
    pane->setFixedSize(width, height);
    ++*made;
    return pane;
}

class WBPreferencesControllerTest : public testing::Test
{
protected:
    // The factories stand in the order General, Recording, Actions. They reach the counters
    // through the fixture and run only when the controller asks for a pane.
    WBPreferencesControllerTest()
        : controller(defaults, {[this] { return makePane(520, 360, &generalMade); },
                                [this] { return makePane(480, 180, &recordingMade); },
                                [this] { return makePane(600, 420, &actionsMade); }})
    {
    }

    // Opens the window and waits for the pane to be in place.
    void open()
    {
        QSignalSpy shown(&controller, &WBPreferencesController::paneShown);
        controller.openPreferencesWindow();
        // The signal may come during the call itself, and wait() sees only later ones, so the
        // count is looked at first.
        ASSERT_TRUE(shown.count() > 0 || shown.wait(2000));
    }
    // Clicks the pane's toolbar item and waits for the resize to end.
    void select(const QString& identifier)
    {
        QSignalSpy shown(&controller, &WBPreferencesController::paneShown);
        QAction* item = controller.toolbarItem(identifier);
        ASSERT_NE(item, nullptr);
        item->trigger();
        ASSERT_TRUE(shown.count() > 0 || shown.wait(2000));
        // The signal must mark the end of the resize, since the tests read the window's final
        // geometry right after this.
        ASSERT_FALSE(controller.window()->isAnimating());
    }
    void closeWindow()
    {
        controller.window()->close();
        // No event loop runs between closing and the check, so the deferred deletion is delivered
        // by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(controller.window(), nullptr);
    }
    QString stored() const
    {
        return defaults.stringForKey(WBPreferencesController::kPreferenceIdentifierKey);
    }

    WBTestHome home;
    WBUserDefaults defaults{home.file(".config/Warblet/defaults.plist")};
    int generalMade = 0;
    int recordingMade = 0;
    int actionsMade = 0;
    // Declared last, so it is made after the defaults and counters it uses and destroyed before
    // them.
    WBPreferencesController controller;
};

} // namespace

TEST_F(WBPreferencesControllerTest, FirstOpeningShowsGeneralCentredAtItsSize)
{
    open();
    WBPreferencesWindow* window = controller.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(controller.selectedIdentifier(), "General");
    EXPECT_TRUE(controller.toolbarItem("General")->isChecked());
    EXPECT_EQ(window->windowTitle(), "General");
    EXPECT_EQ(window->contentView(), controller.paneView("General"));
    EXPECT_EQ(window->size(), QSize(520, 360 + window->toolbarHeight()));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A few pixels of slack, since QRect::center() rounds to whole pixels.
    EXPECT_LE(std::abs(window->frameGeometry().center().x() - screen.center().x()), 3);
    EXPECT_LE(std::abs(window->frameGeometry().center().y() - screen.center().y()), 3);
    EXPECT_EQ(generalMade, 1);
    // Panes are made when first shown, so opening on General makes no other.
    EXPECT_EQ(recordingMade, 0);
    // The pane's first control has the focus.
    EXPECT_TRUE(qobject_cast<QLineEdit*>(QApplication::focusWidget()) ||
                controller.paneView("General")->isAncestorOf(window->focusWidget()));
}

TEST_F(WBPreferencesControllerTest, ToolbarOffersThePanesInOrderWithIconsAndLabelsAndCannotMove)
{
    open();
    QToolBar* toolbar = controller.window()->toolbar();
    QStringList names;
    for (QAction* item : toolbar->actions())
        names << item->objectName();
    EXPECT_EQ(names, (QStringList{"General", "Recording", "Actions"}));
    EXPECT_EQ(toolbar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_FALSE(toolbar->isMovable());
    EXPECT_FALSE(toolbar->isFloatable());
    // This policy stops the request at the toolbar, where Qt::NoContextMenu would pass it on to
    // the parent.
    EXPECT_EQ(toolbar->contextMenuPolicy(), Qt::PreventContextMenu);
    for (QAction* item : toolbar->actions())
        EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
}

TEST_F(WBPreferencesControllerTest, SwitchingPanesKeepsTheTopLeftCornerAndFollowsThePaneSize)
{
    open();
    WBPreferencesWindow* window = controller.window();
    const QPoint corner = window->frameGeometry().topLeft();
    const int toolbar = window->toolbarHeight();
    // From 520 by 360 to 480 by 180 the pane shrinks both ways, and the next switch, to 600 by
    // 420, grows both ways. The corner has to hold in either direction.
    select("Recording");
    EXPECT_EQ(window->frameGeometry().topLeft(), corner);
    EXPECT_EQ(window->size(), QSize(480, 180 + toolbar));
    EXPECT_EQ(window->windowTitle(), "Recording");
    EXPECT_EQ(stored(), "Recording");
    select("Actions");
    EXPECT_EQ(window->frameGeometry().topLeft(), corner);
    EXPECT_EQ(window->size(), QSize(600, 420 + toolbar));
    EXPECT_EQ(window->contentView(), controller.paneView("Actions"));
    // Back to a pane made before: the same pane, not a new one.
    QWidget* general = controller.paneView("General");
    select("General");
    EXPECT_EQ(controller.paneView("General"), general);
    EXPECT_EQ(generalMade, 1);
}

TEST_F(WBPreferencesControllerTest, EverySelectionIsStoredAlsoTheRepeatedOne)
{
    open();
    // Opening may already have stored the name. With it removed, only the click on the pane
    // already selected can put it back.
    defaults.removeObject(WBPreferencesController::kPreferenceIdentifierKey);
    select("General");
    EXPECT_EQ(stored(), "General");
}

TEST_F(WBPreferencesControllerTest, ReopeningShowsThePaneShownLastWithNewPanes)
{
    open();
    select("Recording");
    QPointer<QWidget> recording = controller.paneView("Recording");
    closeWindow();
    EXPECT_TRUE(recording.isNull());
    open();
    EXPECT_EQ(controller.selectedIdentifier(), "Recording");
    EXPECT_EQ(controller.window()->windowTitle(), "Recording");
    // One Recording pane for each window. General stays at one because the second window opens
    // straight on Recording.
    EXPECT_EQ(recordingMade, 2);
    EXPECT_EQ(generalMade, 1);
}

TEST_F(WBPreferencesControllerTest, OpeningWhileOpenOnlyBringsTheWindowToTheFront)
{
    open();
    select("Actions");
    WBPreferencesWindow* window = controller.window();
    // Called directly and not through open(), because a window that is already up need not
    // announce its pane again.
    controller.openPreferencesWindow();
    EXPECT_EQ(controller.window(), window);
    EXPECT_EQ(controller.selectedIdentifier(), "Actions");
    EXPECT_EQ(actionsMade, 1);
}

TEST_F(WBPreferencesControllerTest, AStoredNameOfNoPaneOpensGeneral)
{
    // An unknown name falls back to General, and the stored value is replaced with it.
    defaults.setObject(WBPreferencesController::kPreferenceIdentifierKey, "Advanced");
    open();
    EXPECT_EQ(controller.selectedIdentifier(), "General");
    EXPECT_EQ(stored(), "General");
}

TEST_F(WBPreferencesControllerTest, EscapeThatReachesTheWindowClosesIt)
{
    open();
    QPointer<WBPreferencesWindow> window = controller.window();
    // An ordinary key goes first, to show that it is Escape and not just any key that closes the
    // window.
    QTest::keyClick(window.data(), Qt::Key_A);
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(window.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(controller.window(), nullptr);
}

TEST_F(WBPreferencesControllerTest, ClosingDuringTheResizeLeavesNothingBehind)
{
    open();
    // Triggered directly, because select() would wait until the resize is over.
    controller.toolbarItem("Actions")->trigger();
    ASSERT_TRUE(controller.window()->isAnimating());
    QPointer<QVariantAnimation> resize;
    // The window may own other animations, so the running one is picked. It is watched through a
    // QPointer, which turns null when the animation is deleted.
    for (QVariantAnimation* animation : controller.window()->findChildren<QVariantAnimation*>())
        if (animation->state() == QAbstractAnimation::Running)
            resize = animation;
    ASSERT_TRUE(resize);
    closeWindow();
    // The resize ends with the window: nothing of it is left to run on a window that is gone.
    EXPECT_TRUE(resize.isNull());
    open();
    // The choice counts from the click on, not from the end of the resize that was cut off.
    EXPECT_EQ(controller.selectedIdentifier(), "Actions");
}
