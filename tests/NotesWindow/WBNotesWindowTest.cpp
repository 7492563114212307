// The notes window: its toolbar, the search, the split view, the kept frame, the space bar,
// the main menu's Edit items and closing.

#include "WBNotesWindow.h"
#include "WBFoldersArrayController.h"
#include "WBFoldersTableView.h"
#include "WBMovieAdditions.h"
#include "WBMoviePlayer.h"
#include "WBMovieSliderCell.h"
#include "WBNotesArrayController.h"
#include "WBNotesFixture.h"
#include "WBNotesTableView.h"
#include "WBNotesWindowController.h"
#include "WBResponderChain.h"
#include "WBSpeedSliderCell.h"
#include "WBVolumeSliderCell.h"
#include "WBWindowFrameAutosave.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolBar>

namespace {

// The Edit menu's items, as the main menu makes them.
class WBTestEditMenu : public WBResponderChain
{
public:
    WBTestEditMenu()
    {
        QMenu* menu = addMenu(QStringLiteral("Edit"));
        for (const char* selector : {"undo", "redo", "delete", "selectAll", "performClose"})
            items[QString::fromLatin1(selector)] =
                addItem(menu, QString::fromLatin1(selector), selector);
    }
    // Whether the chain enables the item now.
    bool enabled(const QString& selector)
    {
        validate(menus().first());
        return items[selector]->isEnabled();
    }
    QMap<QString, QAction*> items;
};

class WBNotesWindowTest : public WBNotesFixture
{
protected:
    void SetUp() override
    {
        WBNotesFixture::SetUp();
        morning = makeNote(system, QStringLiteral("Morning walk.mov"), 30);
        meeting = makeNote(system, QStringLiteral("Meeting notes.mov"), 20);
        shopping = makeNote(system, QStringLiteral("shopping MEMO.mov"), 10);
        makeNote(system, QStringLiteral("Memo deleted.mov"), 5)->setDeleted(true);
        settle();
    }
    void TearDown() override
    {
        controller.reset();
        WBNotesFixture::TearDown();
    }
    void open()
    {
        WBNotesWindowController::Collaborators collaborators{*library, *defaults, &backend};
        collaborators.mainMenu = &menu;
        collaborators.deleteFolderCandidate = [this](const QString& path) { candidates << path; };
        controller = std::make_unique<WBNotesWindowController>(collaborators);
        controller->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    }
    QList<WBNote*> shown() const { return controller->notesController()->arrangedObjects(); }

    WBNote* morning = nullptr;
    WBNote* meeting = nullptr;
    WBNote* shopping = nullptr;
    QStringList candidates;
    WBTestEditMenu menu;
    std::unique_ptr<WBNotesWindowController> controller;
};

TEST_F(WBNotesWindowTest, TheToolbarHoldsThePlayerTheTimeAndTheSearch)
{
    open();
    auto* toolbar =
        controller->window()->findChild<QToolBar*>(QStringLiteral("NotesWindowToolbar"));
    ASSERT_NE(toolbar, nullptr);
    QList<QWidget*> items;
    for (QAction* action : toolbar->actions())
        items << toolbar->widgetForAction(action);
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0], controller->playbackControlsView());
    EXPECT_EQ(items[2], controller->timeDisplayView());
    EXPECT_EQ(items[4]->width(), 200);
    EXPECT_TRUE(items[4]->isAncestorOf(controller->searchField()));
    EXPECT_EQ(items[1]->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(items[3]->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_TRUE(controller->timeDisplayView()->isAncestorOf(controller->progressSlider()));
    EXPECT_EQ(controller->timeText(), QStringLiteral("0:00:00.0"));
    EXPECT_EQ(controller->searchField()->placeholderText(), QStringLiteral("Search"));
    // At the smallest size every item is still in view.
    controller->window()->resize(controller->window()->minimumSize());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return controller->window()->size() == controller->window()->minimumSize(); }));
    for (QWidget* item : items)
        EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(controller->searchField()->isVisible());
}

TEST_F(WBNotesWindowTest, SearchNarrowsTheListInAnyLetterCase)
{
    open();
    EXPECT_EQ(shown(), (QList<WBNote*>{shopping, meeting, morning}));
    QTest::keyClicks(controller->searchField(), QStringLiteral("me"));
    EXPECT_EQ(controller->searchKey(), QStringLiteral("me"));
    EXPECT_EQ(shown(), (QList<WBNote*>{shopping, meeting}));
    QTest::keyClicks(controller->searchField(), QStringLiteral("MO"));
    EXPECT_EQ(shown(), QList<WBNote*>{shopping});
    // A text that matches nothing, then the field emptied: every note again, no key.
    controller->setSearchKey(QStringLiteral("zz"));
    EXPECT_TRUE(shown().isEmpty());
    controller->searchField()->clear();
    EXPECT_TRUE(controller->searchKey().isNull());
    EXPECT_EQ(shown().size(), 3);
    // Percent signs and the like are plain text.
    controller->setSearchKey(QStringLiteral("%"));
    EXPECT_TRUE(shown().isEmpty());
    // The search holds in another folder.
    controller->setSearchKey(QStringLiteral("walk"));
    WBFolder* folder = makeFolder();
    WBNote* walk = makeNote(folder, QStringLiteral("walk home.mov"), 1);
    makeNote(folder, QStringLiteral("other.mov"), 2);
    context()->processPendingChanges();
    controller->foldersController()->setSelectedObject(folder);
    EXPECT_EQ(shown(), QList<WBNote*>{walk});
}

TEST_F(WBNotesWindowTest, TheFolderPaneKeepsItsWidthAndTheGripMovesTheDivider)
{
    open();
    QSplitter* split = controller->splitView();
    const int width = split->sizes().first();
    EXPECT_EQ(controller->folderView()->objectName(),
              QStringLiteral("WLFoldersSplitViewLeftIdentifier"));
    const int wider = controller->window()->width() + 200;
    controller->window()->resize(wider, controller->window()->height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->window()->width() == wider; }));
    EXPECT_EQ(split->sizes().first(), width);
    auto* grip = controller->window()->findChild<QWidget*>(QStringLiteral("dividerDragView"));
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->cursor().shape(), Qt::SplitHCursor);
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(45, 5), grip->mapToGlobal(QPointF(45, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &move);
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(45, 5));
    EXPECT_EQ(split->sizes().first(), width + 40);
}

TEST_F(WBNotesWindowTest, TheFrameIsKeptUnderItsName)
{
    const QRect stored(40, 50, 780, 440);
    WBWindowFrameAutosave::storeFrame(*defaults, QStringLiteral("notesWindow"), stored,
                                      QRect(0, 0, 1280, 1024));
    open();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return controller->window()->frameGeometry().size() == stored.size(); }));
    EXPECT_EQ(controller->window()->frameGeometry().size(), stored.size());
    controller->window()->resize(800, 450);
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->window()->size() == QSize(800, 450); }));
    const std::optional<QRect> kept =
        WBWindowFrameAutosave::storedFrame(*defaults, QStringLiteral("notesWindow"));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->size(), controller->window()->frameGeometry().size());
}

TEST_F(WBNotesWindowTest, TheSpaceBarPlaysAndPausesUnlessAFieldTakesIt)
{
    open();
    WBMoviePlayer* player = controller->player();
    controller->notesTableView()->setFocus();
    QTest::keyClick(controller->notesTableView(), Qt::Key_Space);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->movie()->path(), shopping->path());
    QTest::keyClick(controller->foldersTableView(), Qt::Key_Space);
    EXPECT_FALSE(player->isPlaying());
    // Typed into the search field, a space is text.
    QTest::keyClick(controller->searchField(), Qt::Key_Space);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(controller->searchField()->text(), QStringLiteral(" "));
    // Other keys keep their standard handling.
    controller->searchField()->clear();
    controller->notesTableView()->setFocus();
    QTest::keyClick(controller->notesTableView(), Qt::Key_Down);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(WBNotesWindowTest, TheEditItemsActOnTheLibraryWhileTheWindowIsActive)
{
    open();
    controller->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    EXPECT_FALSE(menu.enabled(QStringLiteral("undo")));
    EXPECT_TRUE(menu.enabled(QStringLiteral("performClose")));
    meeting->setName(QStringLiteral("Board meeting"));
    runEventPass();
    EXPECT_TRUE(menu.enabled(QStringLiteral("undo")));
    EXPECT_EQ(menu.items[QStringLiteral("undo")]->text(), QStringLiteral("Undo Rename Note"));
    ASSERT_TRUE(menu.perform(menu.items[QStringLiteral("undo")]));
    EXPECT_EQ(meeting->filename(), QStringLiteral("Meeting notes.mov"));
    EXPECT_TRUE(menu.enabled(QStringLiteral("redo")));
    EXPECT_EQ(menu.items[QStringLiteral("redo")]->text(), QStringLiteral("Redo Rename Note"));

    // Delete and Select All go to the list with the focus.
    WBNotesTableView* notes = controller->notesTableView();
    notes->setFocus();
    controller->notesController()->setSelectedObjects({meeting});
    EXPECT_TRUE(menu.enabled(QStringLiteral("selectAll")));
    ASSERT_TRUE(menu.perform(menu.items[QStringLiteral("delete")]));
    EXPECT_TRUE(meeting->deleted());
    ASSERT_TRUE(menu.perform(menu.items[QStringLiteral("selectAll")]));
    EXPECT_EQ(controller->notesController()->selectedObjects().size(), 2);
    controller->foldersTableView()->setFocus();
    EXPECT_FALSE(menu.enabled(QStringLiteral("delete")));
    EXPECT_FALSE(menu.enabled(QStringLiteral("selectAll")));

    // Another window in front: the items are not the notes window's.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(menu.perform(menu.items[QStringLiteral("undo")]));
    EXPECT_EQ(menu.items[QStringLiteral("undo")]->text(), QStringLiteral("Undo"));
}

TEST_F(WBNotesWindowTest, ClosingSavesStopsPlayingAndLetsTheControllerGo)
{
    open();
    QSignalSpy closed(controller.get(), &WBNotesWindowController::windowDidClose);
    controller->notesController()->setSelectedObjects({meeting});
    controller->notesController()->playSelectedNote();
    ASSERT_TRUE(controller->player()->isPlaying());
    // An unsaved edit (a folder rename waits for the next save).
    WBFolder* folder = makeFolder();
    folder->setName(QStringLiteral("Saved at close"));
    ASSERT_TRUE(context()->hasChanges());
    controller->window()->close();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_FALSE(controller->player()->isPlaying());
    EXPECT_FALSE(controller->player()->isTimerRunning());
    // The menu's items go on without the window.
    controller.reset();
    EXPECT_FALSE(menu.perform(menu.items[QStringLiteral("delete")]));
}

TEST_F(WBNotesWindowTest, TheSlidersSetTheVolumeAndTheSpeed)
{
    defaults->setObject(WBMoviePlayer::kVolumeKey, 0.5);
    open();
    WBVolumeSliderCell* volume = controller->volumeSlider();
    EXPECT_DOUBLE_EQ(volume->doubleValue(), 0.5);
    QTest::mouseClick(volume, Qt::LeftButton, {},
                      QPoint(volume->width() - 2, volume->height() / 2));
    EXPECT_FLOAT_EQ(controller->player()->volume(), 1.0f);
    EXPECT_DOUBLE_EQ(defaults->doubleForKey(WBMoviePlayer::kVolumeKey), 1.0);
    WBSpeedSliderCell* speed = controller->speedSlider();
    EXPECT_DOUBLE_EQ(speed->doubleValue(), 1.0);
    QTest::mouseClick(speed, Qt::LeftButton, {}, QPoint(1, 8));
    EXPECT_FLOAT_EQ(controller->player()->playbackRate(), WBSpeedSliderCell::kMinimumSpeed);
    EXPECT_EQ(speed->size(), QSize(46, 16));
}

} // namespace
