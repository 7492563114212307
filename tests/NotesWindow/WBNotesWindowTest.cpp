// The notes window: its toolbar and its customization, the search, the split view, the kept frame,
// the space bar, the main menu's Edit items and closing.

#include "WBNotesWindow.h"
#include "WBCustomizableToolbar.h"
#include "WBFoldersArrayController.h"
#include "WBFoldersTableView.h"
#include "WBMovieAdditions.h"
#include "WBMoviePlayer.h"
#include "WBMovieSliderCell.h"
#include "WBNotesArrayController.h"
#include "WBNotesFixture.h"
#include "WBNotesTableView.h"
#include "WBNotesWindowController.h"
#include "WBPaletteContrast.h"
#include "WBResponderChain.h"
#include "WBSpectrumAnalyzerView.h"
#include "WBSpeedSliderCell.h"
#include "WBToolbarConfiguration.h"
#include "WBToolbarCustomizeSheet.h"
#include "WBVolumeSliderCell.h"
#include "WBWindowFrameAutosave.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// The Edit menu's items, as the main menu makes them.
class WBTestEditMenu : public WBResponderChain
{
public:
    // Each action is kept under its selector, which is also its first text. The chain may change
    // the text later, as it does for undo and redo.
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
        // An item's state is only as fresh as the last validation, so it is run before each
        // reading. The selector must be one of the five made above, since a lookup of another
        // would give a null action.
        validate(menus().first());
        return items[selector]->isEnabled();
    }
    QMap<QString, QAction*> items;
};

// SetUp fills the library but opens no window. Each test calls open() itself, so it can first
// store settings that the window reads while it is built.
class WBNotesWindowTest : public WBNotesFixture
{
protected:
    void SetUp() override
    {
        WBNotesFixture::SetUp();
        morning = makeNote(system, QStringLiteral("Morning walk.mov"), 30);
        meeting = makeNote(system, QStringLiteral("Meeting notes.mov"), 20);
        shopping = makeNote(system, QStringLiteral("shopping MEMO.mov"), 10);
        // This note is the newest and its name matches the searches for "me", so it would turn up
        // in the expected lists if deleted notes were not left out.
        makeNote(system, QStringLiteral("Memo deleted.mov"), 5)->setDeleted(true);
        // Empties the undo stack too, which lets a test expect Undo to be disabled until it makes
        // an edit.
        settle();
    }
    void TearDown() override
    {
        // The controller uses the library and the menu, so it is destroyed while both still exist.
        controller.reset();
        WBNotesFixture::TearDown();
    }
    // Can be called again once the controller has been reset, which is how a test closes and
    // reopens the window. A failed assertion in here ends only this method, and the test goes on.
    void open()
    {
        WBNotesWindowController::Collaborators collaborators{*library, *defaults, &backend};
        collaborators.mainMenu = &menu;
        collaborators.deleteFolderCandidate = [this](const QString& path) { candidates << path; };
        controller = std::make_unique<WBNotesWindowController>(collaborators);
        controller->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    }
    // The sheet that customizes the window's toolbar, open; null when it did not open.
    WBToolbarCustomizeSheet* openCustomizeSheet()
    {
        controller->toolbar()->runCustomizationPalette();
        WBToolbarCustomizeSheet* sheet = controller->toolbar()->customizeSheet();
        return sheet && QTest::qWaitForWindowExposed(sheet) ? sheet : nullptr;
    }
    // The notes in the order the list shows them, after the folder, the deleted mark and the
    // search have been applied.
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
    // A toolbar holds actions, and a view put into it is reached through the action that wraps it.
    for (QAction* action : toolbar->actions())
        items << toolbar->widgetForAction(action);
    // The checks below index up to 4, so a wrong count has to end the test here.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0], controller->playbackControlsView());
    EXPECT_EQ(items[2], controller->timeDisplayView());
    // The last item is a container of fixed width with the search field inside it, so the width is
    // checked on the container.
    EXPECT_EQ(items[4]->width(), 200);
    EXPECT_TRUE(items[4]->isAncestorOf(controller->searchField()));
    // The two expanding spaces share the spare width, which keeps the time display in the middle
    // and the search at the right end.
    EXPECT_EQ(items[1]->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(items[3]->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_TRUE(controller->timeDisplayView()->isAncestorOf(controller->progressSlider()));
    EXPECT_EQ(controller->timeText(), QStringLiteral("0:00:00.0"));
    EXPECT_EQ(controller->searchField()->placeholderText(), QStringLiteral("Search"));
    // At the smallest size every item is still in view.
    controller->window()->resize(controller->window()->minimumSize());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return controller->window()->size() == controller->window()->minimumSize(); }));
    // A toolbar that is too narrow hides the items that do not fit behind an extension button, so
    // visibility shows that they all fit.
    for (QWidget* item : items)
        EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(controller->searchField()->isVisible());
}

TEST_F(WBNotesWindowTest, TheSheetsButtonsFollowTheRowTheMouseSelects)
{
    open();
    WBToolbarCustomizeSheet* sheet = openCustomizeSheet();
    ASSERT_NE(sheet, nullptr);
    QListWidget* list = sheet->itemsList();
    const auto click = [list](int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                          list->visualItemRect(list->item(row)).center());
    };
    // The states in the order Remove, Move Up, Move Down.
    const auto buttons = [sheet] {
        return QList<bool>{sheet->removeButton()->isEnabled(), sheet->moveUpButton()->isEnabled(),
                           sheet->moveDownButton()->isEnabled()};
    };
    // No row is selected when the sheet opens, so there is nothing to act on.
    EXPECT_EQ(buttons(), (QList<bool>{false, false, false}));

    // The time display, in the middle: Remove, Move Up and Move Down; Move Down moves it.
    click(2);
    EXPECT_EQ(buttons(), (QList<bool>{true, true, true}));
    sheet->moveDownButton()->click();
    // From row 2 the time display changes places with the second flexible space and ends at row 3.
    EXPECT_EQ(sheet->items().at(3), QStringLiteral("TimeDisplay"));
    // The first row cannot go up, the last one not down.
    click(0);
    EXPECT_EQ(buttons(), (QList<bool>{true, false, true}));
    // Row 4 still holds the search field, because the move above touched only rows 2 and 3.
    click(4);
    EXPECT_EQ(buttons(), (QList<bool>{true, true, false}));
    sheet->removeButton()->click();
    EXPECT_FALSE(sheet->items().contains(QStringLiteral("Search")));
    // A Ctrl+click takes the selection away from the row.
    click(1);
    // The second click clears the selection, but row 1 stays the list's current row. The buttons
    // must therefore follow the selection and not the current row.
    click(1, Qt::ControlModifier);
    EXPECT_EQ(buttons(), (QList<bool>{false, false, false}));
    sheet->doneButton()->click();
}

TEST_F(WBNotesWindowTest, AnItemJustAddedIsDisabledAmongTheAvailableItemsAtOnce)
{
    open();
    WBToolbarCustomizeSheet* sheet = openCustomizeSheet();
    ASSERT_NE(sheet, nullptr);
    // The search field out of the toolbar, then chosen with the mouse and added back.
    sheet->itemsList()->setCurrentRow(int(sheet->items().indexOf(QStringLiteral("Search"))));
    sheet->removeButton()->click();
    QListWidget* allowed = sheet->allowedList();
    QListWidgetItem* search = nullptr;
    // The identifier is kept in the row's user data; the text on show is a label and may differ
    // from it.
    for (int row = 0; row < allowed->count(); ++row)
        if (allowed->item(row)->data(Qt::UserRole).toString() == QStringLiteral("Search"))
            search = allowed->item(row);
    ASSERT_NE(search, nullptr);
    // The place is taken before the item is added and used again for counting pixels. Both this
    // rectangle and the item pointer need the sheet to update the row where it is instead of
    // rebuilding the list.
    const QRect rect = allowed->visualItemRect(search);
    QTest::mouseClick(allowed->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_TRUE(search->isSelected());
    ASSERT_TRUE(sheet->addButton()->isEnabled());
    sheet->addButton()->click();
    EXPECT_TRUE(sheet->items().contains(QStringLiteral("Search")));

    // At once, not at the next opening: Add is off, and the row is drawn disabled rather than
    // as the selection.
    EXPECT_FALSE(sheet->addButton()->isEnabled());
    EXPECT_FALSE(search->flags().testFlag(Qt::ItemIsEnabled));
    EXPECT_FALSE(search->isSelected());
    const QImage picture = allowed->viewport()->grab().toImage();
    // A list paints its selection in one of two colours, depending on whether its window is
    // active. Both are looked for, so the check holds in either state.
    const QRgb highlight = allowed->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    const QRgb inactive = allowed->palette().color(QPalette::Inactive, QPalette::Highlight).rgb();
    int selectionPixels = 0;
    // The bottom and right of a QRect are its last row and column, so both loops include them.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            selectionPixels += picture.pixel(x, y) == highlight || picture.pixel(x, y) == inactive;
    EXPECT_EQ(selectionPixels, 0);
    sheet->doneButton()->click();
}

TEST_F(WBNotesWindowTest, TheCustomizeSheetsTextReadsAlsoOnTheSelection)
{
    open();
    WBToolbarCustomizeSheet* sheet = openCustomizeSheet();
    ASSERT_NE(sheet, nullptr);
    // The entries are joined into one text and compared with an empty one, so a failure prints
    // every colour pair that was found.
    EXPECT_EQ(WBUnreadableTextColours(sheet).join("; ").toStdString(), "");
    // A chosen row of each list, as drawn: the flexible space can join the toolbar again.
    for (QListWidget* list : {sheet->allowedList(), sheet->itemsList()}) {
        // The toolbar's own list has two flexible spaces and the first is taken. With no match the
        // result is null, and the assertion below stops the test.
        QListWidgetItem* item =
            list->findItems(QStringLiteral("Flexible Space"), Qt::MatchExactly).value(0, nullptr);
        ASSERT_NE(item, nullptr);
        list->setCurrentItem(item);
        ASSERT_TRUE(item->isSelected());
        const QImage picture = list->viewport()->grab().toImage();
        // The contrast is measured on the pixels drawn for the row, so it covers what the style
        // paints for a selection and not just the palette's values.
        EXPECT_GE(WBTextContrast(picture, list->visualItemRect(item)), 4.5);
    }
    sheet->doneButton()->click();
}

TEST_F(WBNotesWindowTest, AToolbarOfThirtyThousandSpacesOpensAtTheUsualSizeWithAFew)
{
    const QString space = WBToolbarConfiguration::kSpaceItemIdentifier;
    // Stored before the window opens, because the toolbar reads its choice while it is built.
    defaults->setObject(
        QStringLiteral("NSToolbar Configuration NotesWindowToolbar"),
        QVariantMap{{QStringLiteral("TB Item Identifiers"), QVariantList(30000, space)}});
    open();
    WBCustomizableToolbar* toolbar = controller->toolbar();
    const QStringList few(WBToolbarConfiguration::kMaxSpaceItems, space);
    EXPECT_EQ(toolbar->itemIdentifiers(), few);
    // The actions are counted as well, to show that no more than the bounded list was turned into
    // items.
    EXPECT_EQ(toolbar->actions().size(), few.size());
    EXPECT_EQ(controller->window()->size(), QSize(760, 460));

    // At the most, the sheet adds no space item, and shows them unavailable; others it adds.
    toolbar->runCustomizationPalette();
    WBToolbarCustomizeSheet* sheet = toolbar->customizeSheet();
    ASSERT_NE(sheet, nullptr);
    QListWidget* allowed = sheet->allowedList();
    // The toolbar holds nothing but spaces, so each other item is still free to be added. Only the
    // kinds of space, at their limit, must be refused.
    for (int row = 0; row < allowed->count(); ++row) {
        const QString item = allowed->item(row)->data(Qt::UserRole).toString();
        allowed->setCurrentRow(row);
        const bool spaceItem = WBToolbarConfiguration::isSpaceItem(item);
        EXPECT_EQ(sheet->addButton()->isEnabled(), !spaceItem) << item.toStdString();
        EXPECT_EQ(allowed->item(row)->flags().testFlag(Qt::ItemIsEnabled), !spaceItem)
            << item.toStdString();
    }
    // Row 0 is the play controls. No row of the toolbar's list is chosen, so they are appended
    // behind the spaces.
    allowed->setCurrentRow(0);
    sheet->addButton()->click();
    // One space out, and one can come back.
    sheet->itemsList()->setCurrentRow(0);
    sheet->removeButton()->click();
    // The last row is the separator. It counts as a space item, so it becomes available once the
    // removal has brought the count below the limit.
    allowed->setCurrentRow(int(allowed->count()) - 1);
    EXPECT_TRUE(sheet->addButton()->isEnabled());
    sheet->doneButton()->click();
    // The limit is six, as the reading test's cases show. Five spaces are left, then the play
    // controls. The separator was only selected and never added.
    QStringList chosen(WBToolbarConfiguration::kMaxSpaceItems - 1, space);
    chosen.append(QStringLiteral("PlayControls"));
    EXPECT_EQ(toolbar->itemIdentifiers(), chosen);
}

TEST(WBToolbarConfigurationTest, TheKeptChoiceIsReadBackCleanedElseTheDefaultSet)
{
    WBTestHome home;
    WBUserDefaults defaults(home.file(QStringLiteral("prefs.plist")));
    const QString flexible = WBToolbarConfiguration::kFlexibleSpaceItemIdentifier;
    const QString space = WBToolbarConfiguration::kSpaceItemIdentifier;
    const QString separator = WBToolbarConfiguration::kSeparatorItemIdentifier;
    const QStringList defaultSet{"A", flexible, "B"};
    // The arguments are the toolbar's name, the default set and the items it may hold. The name
    // becomes part of the settings key.
    const WBToolbarConfiguration configuration(QStringLiteral("TestToolbar"), defaultSet,
                                               {"A", "B", "C", flexible, space, separator});
    const QString key = QStringLiteral("NSToolbar Configuration TestToolbar");
    EXPECT_EQ(configuration.defaultsKey(), key);
    // Wraps a value the way the choice is stored: a dictionary with the item list under one key.
    const auto kept = [](const QVariant& list) {
        return QVariantMap{{QStringLiteral("TB Item Identifiers"), list}};
    };
    // Two rules are at work. A stored value of the wrong shape gives the default set, while a real
    // list is used even when it is empty. From a real list, unknown entries, repeated items and
    // spaces past the limit are dropped one by one, and the order of the rest is kept.
    const struct
    {
        const char* what;
        QVariant stored;
        // In the last case four separators and two flexible spaces make six, the limit. The third
        // flexible space and the plain space are dropped, but "B" and "A" around that space stay.
        QStringList expected;
    } cases[] = {
        {"nothing kept", QVariant(), defaultSet},
        {"not a dictionary", QStringLiteral("A B"), defaultSet},
        {"no item list", QVariantMap{{QStringLiteral("TB Is Shown"), true}}, defaultSet},
        {"items not a list", kept(QStringLiteral("A")), defaultSet},
        {"an empty toolbar", kept(QVariantList()), {}},
        {"a choice", kept(QVariantList{"C", space, "A"}), {"C", space, "A"}},
        {"spaces repeat, items do not",
         kept(QVariantList{"B", separator, "B", separator, flexible, flexible}),
         {"B", separator, separator, flexible, flexible}},
        {"unknown items and non-texts left out",
         kept(QVariantList{"Z", 3, "A", QVariantList()}),
         {"A"}},
        {"space items past the most left out, the items after them kept",
         kept(QVariantList{separator, separator, separator, separator, flexible, flexible, flexible,
                           "B", space, "A"}),
         {separator, separator, separator, separator, flexible, flexible, "B", "A"}},
    };
    for (const auto& row : cases) {
        // Each case overwrites the same key, so nothing is left over from the case before it.
        defaults.setObject(key, row.stored);
        EXPECT_EQ(configuration.load(defaults), row.expected) << row.what;
    }
    // Thirty thousand spaces, a settings file of a megabyte, give the most and no more.
    QVariantList spaces(30000, space);
    // An item behind all the spaces shows that reading goes on to the end of the list after the
    // limit is reached.
    spaces.append("C");
    defaults.setObject(key, kept(spaces));
    QStringList bounded(WBToolbarConfiguration::kMaxSpaceItems, space);
    bounded.append("C");
    EXPECT_EQ(configuration.load(defaults), bounded);

    // "Z" is not an allowed item and the second "B" is a repeat, so only "B" and the space come
    // back.
    configuration.save(defaults, {"B", "Z", "B", space});
    EXPECT_EQ(configuration.load(defaults), (QStringList{"B", space}));
    configuration.save(defaults, QStringList(10, separator));
    // The stored list is counted directly instead of through load, which has a limit of its own.
    // This shows that save already cuts ten separators down to six.
    EXPECT_EQ(defaults.objectForKey(key).toMap().value("TB Item Identifiers").toList().size(),
              WBToolbarConfiguration::kMaxSpaceItems);
    // One more space can join a choice below the most, none at it; another item can once.
    QStringList full(WBToolbarConfiguration::kMaxSpaceItems - 1, flexible);
    EXPECT_TRUE(configuration.canAdd(full, space));
    full.append(separator);
    EXPECT_FALSE(configuration.canAdd(full, space));
    EXPECT_FALSE(configuration.canAdd(full, separator));
    EXPECT_TRUE(configuration.canAdd(full, "A"));
}

TEST_F(WBNotesWindowTest, TheCustomizedToolbarIsKeptAcrossOpenings)
{
    open();
    WBCustomizableToolbar* toolbar = controller->toolbar();
    const QString flexible = WBToolbarConfiguration::kFlexibleSpaceItemIdentifier;
    const QString separator = WBToolbarConfiguration::kSeparatorItemIdentifier;
    const QStringList defaultSet{"PlayControls", flexible, "TimeDisplay", flexible, "Search"};
    EXPECT_EQ(toolbar->itemIdentifiers(), defaultSet);

    // The toolbar's context menu opens the sheet.
    ASSERT_EQ(toolbar->contextMenu()->actions().size(), 1);
    EXPECT_EQ(toolbar->contextMenu()->actions()[0]->text(), QStringLiteral("Customize Toolbar..."));
    toolbar->contextMenu()->actions()[0]->trigger();
    WBToolbarCustomizeSheet* sheet = toolbar->customizeSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    // Window modal blocks the notes window only, so the sheet's changes can show in it while the
    // sheet is open.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    QStringList allowed;
    for (int row = 0; row < sheet->allowedList()->count(); ++row)
        allowed << sheet->allowedList()->item(row)->data(Qt::UserRole).toString();
    // The order matters to the steps below, which choose by row: 1 is the time display and 6 the
    // separator.
    EXPECT_EQ(allowed,
              (QStringList{"PlayControls", "TimeDisplay", "Search",
                           WBToolbarConfiguration::kCustomizeToolbarItemIdentifier, flexible,
                           WBToolbarConfiguration::kSpaceItemIdentifier, separator}));

    // Search out, the time display first, a separator after it.
    sheet->itemsList()->setCurrentRow(4);
    sheet->removeButton()->click();
    sheet->itemsList()->setCurrentRow(2);
    sheet->moveUpButton()->click();
    // The selection moves along with the item, so a second click takes it from row 1 to row 0.
    sheet->moveUpButton()->click();
    EXPECT_FALSE(sheet->moveUpButton()->isEnabled());
    // An item already shown cannot be added again; a separator can.
    sheet->allowedList()->setCurrentRow(1);
    EXPECT_FALSE(sheet->addButton()->isEnabled());
    sheet->allowedList()->setCurrentRow(6);
    ASSERT_TRUE(sheet->addButton()->isEnabled());
    // The time display at row 0 is still the current row, so the separator goes in at row 1.
    sheet->addButton()->click();
    const QStringList chosen{"TimeDisplay", separator, "PlayControls", flexible, flexible};
    EXPECT_EQ(sheet->items(), chosen);
    // Each change shows at once.
    EXPECT_EQ(toolbar->itemIdentifiers(), chosen);
    // The toolbar reuses the controller's own view for the item, so moving it makes no second time
    // display.
    EXPECT_EQ(toolbar->widgetForAction(toolbar->actions()[0]), controller->timeDisplayView());
    EXPECT_TRUE(toolbar->actions()[1]->isSeparator());
    EXPECT_FALSE(controller->searchField()->isVisible());
    sheet->doneButton()->click();
    // The closed sheet is removed by a deferred delete, which is delivered here by hand because
    // the test runs no event loop of its own. From here on the sheet pointer is dangling until it
    // is set again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(toolbar->customizeSheet(), nullptr);

    // Closed, and opened again with the settings read back from their file.
    controller->window()->close();
    // The controller was given the old settings object, so it goes before that object is replaced.
    // Writing to the file has to come before the new object reads it. The toolbar pointer is stale
    // until it is fetched again.
    controller.reset();
    ASSERT_TRUE(defaults->synchronize());
    defaults = std::make_unique<WBUserDefaults>(home.file(QStringLiteral("prefs.plist")));
    open();
    toolbar = controller->toolbar();
    EXPECT_EQ(toolbar->itemIdentifiers(), chosen);
    const QList<QAction*> items = toolbar->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(toolbar->widgetForAction(items[0]), controller->timeDisplayView());
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(toolbar->widgetForAction(items[2]), controller->playbackControlsView());
    EXPECT_TRUE(controller->timeDisplayView()->isVisible());
    // Its item is not in the toolbar, so the new window must keep the field hidden although the
    // controller still has it.
    EXPECT_FALSE(controller->searchField()->isVisible());

    // The default set comes back, and the search field with it.
    toolbar->runCustomizationPalette();
    sheet = toolbar->customizeSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->defaultSetButton()->click();
    // With the default set in place there is nothing left to restore, so the button turns itself
    // off.
    EXPECT_FALSE(sheet->defaultSetButton()->isEnabled());
    EXPECT_EQ(toolbar->itemIdentifiers(), defaultSet);
    // The toolbar shows a returning view at its next layout.
    EXPECT_TRUE(QTest::qWaitFor([this] { return controller->searchField()->isVisible(); }));
    // A drag in the list moves the rows of its model; the toolbar follows after the drop.
    ASSERT_TRUE(sheet->itemsList()->model()->moveRows(QModelIndex(), 4, 1, QModelIndex(), 0));
    // The sheet takes over the new order from the event loop, so neither it nor the toolbar can be
    // checked before this.
    QCoreApplication::processEvents();
    const QStringList dragged{"Search", "PlayControls", flexible, "TimeDisplay", flexible};
    EXPECT_EQ(sheet->items(), dragged);
    EXPECT_EQ(toolbar->itemIdentifiers(), dragged);
    sheet->doneButton()->click();
}

TEST_F(WBNotesWindowTest, SearchNarrowsTheListInAnyLetterCase)
{
    open();
    // The newest comes first: made 10, 20 and 30 minutes ago.
    EXPECT_EQ(shown(), (QList<WBNote*>{shopping, meeting, morning}));
    QTest::keyClicks(controller->searchField(), QStringLiteral("me"));
    EXPECT_EQ(controller->searchKey(), QStringLiteral("me"));
    EXPECT_EQ(shown(), (QList<WBNote*>{shopping, meeting}));
    // These keys add to the field, so the text is now "meMO". It matches "shopping MEMO" and no
    // longer "Meeting notes".
    QTest::keyClicks(controller->searchField(), QStringLiteral("MO"));
    EXPECT_EQ(shown(), QList<WBNote*>{shopping});
    // A text that matches nothing, then the field emptied: every note again, no key.
    controller->setSearchKey(QStringLiteral("zz"));
    EXPECT_TRUE(shown().isEmpty());
    controller->searchField()->clear();
    // Null and not just empty, so an emptied field counts as no search at all.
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
    // The new folder and notes have to reach the array controllers before the folder can be
    // selected.
    context()->processPendingChanges();
    controller->foldersController()->setSelectedObject(folder);
    // The key was set before the folder changed and still applies, so "other.mov" stays out.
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
    // All 200 added pixels go to the list of notes.
    EXPECT_EQ(split->sizes().first(), width);
    auto* grip = controller->window()->findChild<QWidget*>(QStringLiteral("dividerDragView"));
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->cursor().shape(), Qt::SplitHCursor);
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(5, 5));
    // Built by hand so that it carries the left button as held and a matching global position. The
    // first button argument is the one that caused the event, which is none for a move.
    QMouseEvent move(QEvent::MouseMove, QPointF(45, 5), grip->mapToGlobal(QPointF(45, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &move);
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(45, 5));
    // The pointer went from x 5 to x 45, so the divider moves by 40. The release at the same point
    // adds nothing.
    EXPECT_EQ(split->sizes().first(), width + 40);
}

TEST_F(WBNotesWindowTest, TheFrameIsKeptUnderItsName)
{
    const QRect stored(40, 50, 780, 440);
    // Stored before opening, because the window takes its frame from the settings when it is
    // shown.
    WBWindowFrameAutosave::storeFrame(*defaults, QStringLiteral("notesWindow"), stored,
                                      QRect(0, 0, 1280, 1024));
    open();
    // Only the size is compared, since the window manager may put the window somewhere else.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return controller->window()->frameGeometry().size() == stored.size(); }));
    EXPECT_EQ(controller->window()->frameGeometry().size(), stored.size());
    controller->window()->resize(800, 450);
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->window()->size() == QSize(800, 450); }));
    // Read while the window is still open, so the frame must have been stored on the resize and
    // not only on closing.
    const std::optional<QRect> kept =
        WBWindowFrameAutosave::storedFrame(*defaults, QStringLiteral("notesWindow"));
    ASSERT_TRUE(kept.has_value());
    // The stored frame includes the window manager's border, so it is compared with the frame's
    // size and not with 800 by 450.
    EXPECT_EQ(kept->size(), controller->window()->frameGeometry().size());
}

TEST_F(WBNotesWindowTest, TheFolderPaneButtonsAddAFolderAndShowTheFolderMenu)
{
    open();
    WBFoldersTableView* folders = controller->foldersTableView();
    QMenu* menu = folders->folderActionsMenu();
    // Opens the menu with a click on its button, notes which items are enabled and hides it again,
    // so it can be used more than once.
    const auto popUp = [&] {
        QTest::mouseClick(controller->folderActionsButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 10000));
        std::vector<bool> enabled;
        for (QAction* item : menu->actions())
            enabled.push_back(item->isEnabled());
        menu->hide();
        return enabled;
    };
    // The system folder offers only Reveal.
    EXPECT_EQ(popUp(), (std::vector<bool>{false, false, true}));

    QTest::mouseClick(controller->addFolderButton(), Qt::LeftButton);
    WBFolder* made = controller->foldersController()->selectedObject();
    // A new selection shows that the folder was made. Going on with the system folder would make
    // the checks below meaningless.
    ASSERT_NE(made, system);
    EXPECT_EQ(made->filename(), QStringLiteral("New Folder"));
    // The button saves the folder at once, unlike the fixture's makeFolder, which leaves the
    // change pending.
    EXPECT_FALSE(context()->hasChanges());
    // The new folder's name is opened for editing and has the focus. The cast gives null if some
    // other widget has it.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(folders->isAncestorOf(editor));
    EXPECT_EQ(editor->text(), QStringLiteral("New Folder"));
    // Ends the editing without a new name, so the menu below opens on a folder that is no longer
    // being edited.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(popUp(), (std::vector<bool>{true, true, true}));
}

TEST_F(WBNotesWindowTest, ThePlayersTickOutlastsPlayingUntilTheSpectrumHasFallen)
{
    open();
    WBMoviePlayer* player = controller->player();
    WBSpectrumAnalyzerView* spectrum = controller->spectrumAnalyzerView();
    controller->notesController()->setSelectedObjects({meeting});
    controller->notesTableView()->playSelectedNote();
    // The take lasts 2 seconds, so the movie is still playing after 1. The toggle below therefore
    // pauses it.
    ASSERT_TRUE(playFor(player->movie(), 1.0));
    // Draws at once, so the bars are up before the test asks whether they rest.
    spectrum->repaint();
    ASSERT_FALSE(spectrum->isResting());
    player->playOrPause();
    // The first tick after the pause finds the bars still up and must leave the timer running. If
    // it stopped here, they would stay frozen at their height.
    player->timerFired();
    EXPECT_TRUE(player->isTimerRunning());
    // The bars fall with the ticks; once they rest the tick ends.
    EXPECT_TRUE(QTest::qWaitFor([player] { return !player->isTimerRunning(); }, 10000));
    EXPECT_TRUE(spectrum->isResting());
}

TEST_F(WBNotesWindowTest, TheSpaceBarPlaysAndPausesUnlessAFieldTakesIt)
{
    open();
    WBMoviePlayer* player = controller->player();
    controller->notesTableView()->setFocus();
    QTest::keyClick(controller->notesTableView(), Qt::Key_Space);
    EXPECT_TRUE(player->isPlaying());
    // The test selects no note itself. The key plays the one at the top of the list, which is the
    // newest.
    EXPECT_EQ(player->movie()->path(), shopping->path());
    // Sent to the folder list, to show that the key works for the whole window and not just for
    // the list of notes.
    QTest::keyClick(controller->foldersTableView(), Qt::Key_Space);
    EXPECT_FALSE(player->isPlaying());
    // Typed into the search field, a space is text.
    QTest::keyClick(controller->searchField(), Qt::Key_Space);
    // Playing was off before this key, so a space that got through to the player would have
    // started it.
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
    // The chain serves the active window, so the items cannot be checked before the window is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    EXPECT_FALSE(menu.enabled(QStringLiteral("undo")));
    EXPECT_TRUE(menu.enabled(QStringLiteral("performClose")));
    meeting->setName(QStringLiteral("Board meeting"));
    // The rename shows up as an undo step, with its name, once the event loop has run.
    runEventPass();
    EXPECT_TRUE(menu.enabled(QStringLiteral("undo")));
    EXPECT_EQ(menu.items[QStringLiteral("undo")]->text(), QStringLiteral("Undo Rename Note"));
    ASSERT_TRUE(menu.perform(menu.items[QStringLiteral("undo")]));
    // Undo gives back the whole file name, with its extension.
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
    // Three notes were shown and one has just been deleted, so Select All finds two.
    EXPECT_EQ(controller->notesController()->selectedObjects().size(), 2);
    controller->foldersTableView()->setFocus();
    // The folder list has the focus with the system folder selected, which can be neither deleted
    // nor widened to all rows.
    EXPECT_FALSE(menu.enabled(QStringLiteral("delete")));
    EXPECT_FALSE(menu.enabled(QStringLiteral("selectAll")));

    // Another window in front: the items are not the notes window's.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The library still has a step to undo, but with another window active the chain finds nobody
    // to take it. The text falls back to the plain one.
    EXPECT_FALSE(menu.perform(menu.items[QStringLiteral("undo")]));
    EXPECT_EQ(menu.items[QStringLiteral("undo")]->text(), QStringLiteral("Undo"));
}

TEST_F(WBNotesWindowTest, ClosingSavesStopsPlayingAndLetsTheControllerGo)
{
    open();
    // Connected before closing, since a spy sees only the signals sent after it was made.
    QSignalSpy closed(controller.get(), &WBNotesWindowController::windowDidClose);
    controller->notesController()->setSelectedObjects({meeting});
    controller->notesTableView()->playSelectedNote();
    ASSERT_TRUE(controller->player()->isPlaying());
    // An unsaved edit (a new folder waits for its maker's save).
    makeFolder();
    ASSERT_TRUE(context()->hasChanges());
    controller->window()->close();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_FALSE(controller->player()->isPlaying());
    // On closing the tick ends at once, while after a pause it goes on until the spectrum has
    // fallen.
    EXPECT_FALSE(controller->player()->isTimerRunning());
    // The menu's items go on without the window.
    controller.reset();
    // The menu outlives the controller, so the chain must have let go of it. Otherwise this would
    // call into a destroyed object.
    EXPECT_FALSE(menu.perform(menu.items[QStringLiteral("delete")]));
}

TEST_F(WBNotesWindowTest, TheSlidersSetTheVolumeAndTheSpeed)
{
    // Stored before opening, so the slider has to show the kept volume from the start.
    defaults->setObject(WBMoviePlayer::kVolumeKey, 0.5);
    open();
    WBVolumeSliderCell* volume = controller->volumeSlider();
    EXPECT_DOUBLE_EQ(volume->doubleValue(), 0.5);
    // Two pixels short of the right end already counts as full volume. The click must change the
    // player and the stored setting together.
    QTest::mouseClick(volume, Qt::LeftButton, {},
                      QPoint(volume->width() - 2, volume->height() / 2));
    EXPECT_FLOAT_EQ(controller->player()->volume(), 1.0f);
    EXPECT_DOUBLE_EQ(defaults->doubleForKey(WBMoviePlayer::kVolumeKey), 1.0);
    WBSpeedSliderCell* speed = controller->speedSlider();
    EXPECT_DOUBLE_EQ(speed->doubleValue(), 1.0);
    // Near the left end the speed stops at its minimum and does not go down to 0.
    QTest::mouseClick(speed, Qt::LeftButton, {}, QPoint(1, 8));
    EXPECT_FLOAT_EQ(controller->player()->playbackRate(), WBSpeedSliderCell::kMinimumSpeed);
    EXPECT_EQ(speed->size(), QSize(46, 16));
}

} // namespace
