// The note list: its order, playing, the current note, soft deletes with their undo, the note
// menu and its validation, dragging notes out, click-to-rename and the double click.

#include "WBActiveActionsController.h"
#include "WBContrast.h"
#include "WBFoldersArrayController.h"
#include "WBMovieAdditions.h"
#include "WBMoviePlayer.h"
#include "WBNotesArrayController.h"
#include "WBNotesFixture.h"
#include "WBNotesPlayback.h"
#include "WBNotesTableView.h"
#include "WBPropertyList.h"
#include "WBResources.h"
#include "WBResponderChain.h"
#include "WBTimersDue.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStyleHints>
#include <QTest>
#include <QUrl>

namespace {

// Builds three live notes and one deleted one in the system folder, then wires a list controller,
// a playback and a player around them. The tests select through the controller or send mouse
// events to the table, then check the arranged notes, the current note, each note's state and the
// player's movie. Tests without a widget use the list from SetUp. Tests that need the table call
// makeTable, which builds a fresh list first, so pointers to the earlier controller or playback
// must not be kept across it.
class WBNoteList : public WBNotesFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first: the system folder, the context and the defaults used below
        // are its members.
        WBNotesFixture::SetUp();
        // The last argument sets the order: the larger it is, the older the note. 30, 20 and 10
        // therefore list as Newest, Middle, Oldest, and a note made with 0 goes on top.
        oldest = makeNote(system, QStringLiteral("Oldest.mov"), 30);
        middle = makeNote(system, QStringLiteral("Middle.mov"), 20);
        newest = makeNote(system, QStringLiteral("Newest.mov"), 10);
        // With 5 this note would sort above Newest, so any leak of deleted notes into the list
        // shows at row 0.
        makeNote(system, QStringLiteral("Deleted.mov"), 5)->setDeleted(true);
        settle();
        player = std::make_unique<WBMoviePlayer>(*defaults);
        makeList();
    }
    void TearDown() override
    {
        // Users go before what they use. The table was given raw pointers to the controller, the
        // playback and the actions, and the playback to the controller and the player. All of them
        // are gone before the base fixture tears down the context.
        table.reset();
        playback.reset();
        controller.reset();
        player.reset();
        actions.reset();
        WBNotesFixture::TearDown();
    }
    // The list of the system folder, playing in the player.
    void makeList()
    {
        WBNotesArrayController::Collaborators collaborators;
        collaborators.context = context();
        collaborators.newRecordingsFolder = [this] { return system; };
        controller = std::make_unique<WBNotesArrayController>(collaborators);
        playback = std::make_unique<WBNotesPlayback>(controller.get(), player.get(), &backend);
        // The player gets its movies from this delegate, so play() on an empty player ends up in
        // the same list that the tests select in.
        player->setDelegate(playback.get());
        controller->setContentFolder(system);
    }
    QList<WBNote*> arranged() const { return controller->arrangedObjects(); }
    void select(const QList<WBNote*>& notes) { controller->setSelectedObjects(notes); }
    // Gives an empty string when no movie is loaded, so a comparison with a note's path fails
    // instead of dereferencing null.
    QString playingPath() const { return player->movie() ? player->movie()->path() : QString(); }

    // The list with a table and the seeded actions.
    void makeTable()
    {
        // The actions are built before the table, which takes a pointer to them for its menu.
        actions = std::make_unique<WBActiveActionsController>(context(), *defaults, nullptr,
                                                              WBActionServices{library.get()});
        actions->setSystemActionsPath(WBResources::path(QStringLiteral("SystemActions.plist")));
        actions->awakeFromNib();
        makeList();
        table = std::make_unique<WBNotesTableView>(controller.get(), playback.get(), actions.get(),
                                                   nullptr);
        // The size matters to the tests: three rows leave y = 250 below the last one, and the
        // pixel checks read this viewport.
        table->resize(500, 300);
        table->show();
        // A fatal failure here leaves only this function. The calling test stops as well only when
        // it wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    }
    // An editor is open in the table.
    bool editing() const
    {
        // Visibility is tested, not mere existence, because Qt deletes a closed editor later and
        // it can still be a child of the table for a while.
        for (const QLineEdit* editor : table->findChildren<QLineEdit*>())
            if (editor->isVisible())
                return true;
        return false;
    }
    // The point is in viewport coordinates, as visualRect gives them, so clicks must be sent to
    // the viewport and not to the table.
    QPoint rowCenter(int row, int column = WBNotesArrayController::NameColumn) const
    {
        return table->visualRect(controller->index(row, column)).center();
    }

    WBNote* oldest = nullptr;
    WBNote* middle = nullptr;
    WBNote* newest = nullptr;
    // None of these is constructed from a pointer to a member declared after it, so the implicit
    // destruction in reverse order would also take the users first.
    std::unique_ptr<WBMoviePlayer> player;
    std::unique_ptr<WBActiveActionsController> actions;
    std::unique_ptr<WBNotesArrayController> controller;
    std::unique_ptr<WBNotesPlayback> playback;
    std::unique_ptr<WBNotesTableView> table;
};

TEST_F(WBNoteList, ShowsTheFoldersNotesNewestFirstWithoutTheDeleted)
{
    EXPECT_EQ(arranged(), (QList<WBNote*>{newest, middle, oldest}));
    EXPECT_EQ(controller->rowCount(), 3);
    // The name column drops the extension: Newest.mov reads Newest.
    EXPECT_EQ(controller->index(0, WBNotesArrayController::NameColumn).data().toString(),
              QStringLiteral("Newest"));
    EXPECT_EQ(controller->index(0, WBNotesArrayController::DurationColumn).data().toString(),
              QStringLiteral("0:02"));
    // A note filed now (as Save as Note does) shows at once, on top; its folder redraws.
    QStringList changed;
    // The signal reports every object of the context, so only the keys of the system folder are
    // kept. The folder's redraw is seen as a change of its name key, although the name itself
    // stays the same.
    QObject::connect(context(), &WBManagedObjectContext::objectDidChangeValue,
                     [&](WBStoreObject* object, const QString& key) {
                         if (object == system)
                             changed << key;
                     });
    WBNote* filed = makeNote(system, QStringLiteral("Filed.mov"), 0);
    // Pending changes are handled here at once, without waiting for an event pass.
    context()->processPendingChanges();
    EXPECT_EQ(arranged().first(), filed);
    EXPECT_TRUE(changed.contains(QStringLiteral("name")));
    // A note of another folder changes nothing here.
    WBFolder* other = makeFolder();
    makeNote(other, QStringLiteral("Elsewhere.mov"), 0);
    context()->processPendingChanges();
    // Four are the three notes of SetUp and Filed; Elsewhere is not among them.
    EXPECT_EQ(arranged().size(), 4);
}

TEST_F(WBNoteList, ASelectedNoteReadsWhetherTheListIsActiveOrNot)
{
    // A note whose file is gone is drawn greyed, until it is selected.
    ASSERT_TRUE(QFile::remove(middle->path()));
    ASSERT_NO_FATAL_FAILURE(makeTable());
    // A second window to take the activation away from the table, which is how the inactive
    // selection colours get drawn.
    QWidget other;
    const QPalette platform = QApplication::palette();
    // The floor is 4.5 or the contrast of the platform's own highlight colours, whichever is
    // higher. A platform pair of 3 still demands 4.5, while a pair of 7 demands 7.
    const double floor = std::max(4.5, WBContrast(platform.color(QPalette::HighlightedText).rgb(),
                                                  platform.color(QPalette::Highlight).rgb()));
    for (WBNote* note : {newest, middle}) {
        select({note});
        const int row = int(arranged().indexOf(note));
        for (const bool active : {true, false}) {
            QWidget* front = active ? static_cast<QWidget*>(table.get()) : &other;
            front->show();
            front->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(front));
            QApplication::processEvents();
            // The viewport is grabbed rather than the whole table because visualRect measures from
            // the viewport's corner; a header in the picture would shift the rectangles.
            const QImage picture = table->viewport()->grab().toImage();
            for (const int column :
                 {int(WBNotesArrayController::NameColumn), int(WBNotesArrayController::DateColumn)})
                EXPECT_GE(
                    WBTextContrast(picture, table->visualRect(controller->index(row, column))),
                    floor)
                    << note->filename().toStdString() << " column " << column << " active "
                    << active;
        }
    }
}

TEST_F(WBNoteList, PlayingTheSelectionMakesItCurrentAndFollowsThePlayer)
{
    select({middle});
    playback->playSelectedNote();
    EXPECT_EQ(controller->currentNote(), middle);
    EXPECT_EQ(playingPath(), middle->path());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(middle->state(), WBNote::Playing);
    EXPECT_EQ(middle->stateImage(), QStringLiteral("note_playing"));
    player->playOrPause();
    // Pausing keeps the movie in the player, so the note falls back to Loaded and not to Idle.
    EXPECT_EQ(middle->state(), WBNote::Loaded);

    // Another note: the old one goes idle.
    select({newest});
    playback->playSelectedNote();
    EXPECT_EQ(middle->state(), WBNote::Idle);
    EXPECT_EQ(newest->state(), WBNote::Playing);

    // A missing note is not played.
    QFile::remove(oldest->path());
    // Playing a missing note is refused before anything changes: Newest stays current and in the
    // player, and no alert appears. Stepping to a missing note with next does raise one, as the
    // following test shows.
    select({oldest});
    playback->playSelectedNote();
    EXPECT_EQ(controller->currentNote(), newest);
    EXPECT_EQ(playingPath(), newest->path());
    EXPECT_TRUE(alerts.empty());
    // Nothing selected: nothing happens.
    select({});
    playback->playSelectedNote();
    EXPECT_EQ(controller->currentNote(), newest);
}

// Each call moves the current note one row and returns its movie, owned by the caller. At either
// end it returns null and the current note stays. The walk is Newest, Middle, Oldest, null, then
// back by two to Newest, then null again.
TEST_F(WBNoteList, TheNextAndThePreviousStopAtTheEnds)
{
    // Without a current note, the first of the list.
    std::unique_ptr<WBMovie> movie = playback->nextMovieForPlayer(player.get());
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(controller->currentNote(), newest);
    movie = playback->nextMovieForPlayer(player.get());
    EXPECT_EQ(movie->path(), middle->path());
    movie = playback->nextMovieForPlayer(player.get());
    EXPECT_EQ(controller->currentNote(), oldest);
    EXPECT_EQ(playback->nextMovieForPlayer(player.get()), nullptr);
    EXPECT_EQ(controller->currentNote(), oldest);
    // The returned movies are dropped at once; only the move of the current note counts here.
    playback->prevMovieForPlayer(player.get());
    playback->prevMovieForPlayer(player.get());
    EXPECT_EQ(controller->currentNote(), newest);
    EXPECT_EQ(playback->prevMovieForPlayer(player.get()), nullptr);
    EXPECT_EQ(controller->currentNote(), newest);
    // Being current is enough for Loaded, and the note left behind is Idle again, though this test
    // never starts the player.
    EXPECT_EQ(newest->state(), WBNote::Loaded);
    EXPECT_EQ(oldest->state(), WBNote::Idle);

    // A note whose file cannot be opened is shown; the current note stays.
    QFile::remove(middle->path());
    // Middle is next after Newest, but its file is gone. The step fails with an alert and does not
    // skip ahead to Oldest.
    EXPECT_EQ(playback->nextMovieForPlayer(player.get()), nullptr);
    EXPECT_EQ(controller->currentNote(), newest);
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("The note \"Middle\" cannot be opened.")});
    EXPECT_FALSE(alerts[0].message.isEmpty());
}

TEST_F(WBNoteList, ADeletedNoteIsNeverCurrentAndCannotBePlayed)
{
    select({middle});
    playback->playSelectedNote();
    ASSERT_TRUE(player->isPlaying());
    // Removing is a soft delete of the selection: the note is flagged and the file stays on disk.
    // It also empties the player and leaves nothing unsaved in the context, all before the next
    // event pass.
    controller->remove();
    EXPECT_TRUE(middle->deleted());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->movie(), nullptr);
    EXPECT_EQ(controller->currentNote(), nullptr);
    EXPECT_EQ(middle->state(), WBNote::Idle);
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_TRUE(QFile::exists(middle->path()));
    // The arranged notes are read only after an event pass, here and after the undo.
    runEventPass();
    EXPECT_EQ(arranged(), (QList<WBNote*>{newest, oldest}));
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Delete Note"));
    // Play (the space bar) finds no deleted note to play: the list's first instead.
    player->play();
    EXPECT_EQ(playingPath(), newest->path());
    player->stop();

    undo()->undo();
    runEventPass();
    EXPECT_FALSE(middle->deleted());
    EXPECT_EQ(arranged(), (QList<WBNote*>{newest, middle, oldest}));

    // Two at once.
    select({newest, oldest});
    controller->remove();
    runEventPass();
    // The undo name follows the number of notes removed: Delete Note for one, Delete Notes for
    // two.
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Delete Notes"));
    EXPECT_EQ(arranged(), QList<WBNote*>{middle});
}

TEST_F(WBNoteList, ANoteDeletedWithItsFolderLeavesThePlayer)
{
    WBFolder* folder = makeFolder();
    WBNote* inside = makeNote(folder, QStringLiteral("Inside.mov"), 1);
    settle();
    controller->setContentFolder(folder);
    select({inside});
    playback->playSelectedNote();
    ASSERT_TRUE(player->isPlaying());
    // The note goes with its folder and not through the controller's remove, so the playback has
    // to drop it by following the change in the context. The note object is still readable
    // afterwards, now flagged as deleted.
    context()->deleteObject(folder);
    ASSERT_TRUE(library->save());
    runEventPass();
    EXPECT_TRUE(inside->deleted());
    EXPECT_EQ(controller->currentNote(), nullptr);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(playback->movieForPlayer(player.get()), nullptr);
}

TEST_F(WBNoteList, DraggedNotesCarryTheirRowsAndTheirFilesAsCopies)
{
    // The indexes name row 2 once and row 0 twice, in two columns. The drag must carry each row
    // once and in ascending order: 0, 2.
    QMimeData* data = controller->mimeData(
        {controller->index(2, 1), controller->index(0, 1), controller->index(0, 2)});
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(WBNotesArrayController::rowsOfDrag(data), (QList<int>{0, 2}));
    EXPECT_EQ(WBPropertyList::fromXml(data->data(WBNotesArrayController::kWBWLNoteMovedRowsType)),
              QVariant(QVariantList{qlonglong(0), qlonglong(2)}));
    EXPECT_EQ(data->urls(), (QList<QUrl>{QUrl::fromLocalFile(newest->path()),
                                         QUrl::fromLocalFile(oldest->path())}));
    EXPECT_EQ(controller->notesOfDrag(data), (QList<WBNote*>{newest, oldest}));
    // Only copying is offered, so a drop target is never invited to move a note's file out of its
    // folder.
    EXPECT_EQ(controller->supportedDragActions(), Qt::CopyAction);
    // The caller owns the data that mimeData returns; here there is no drag to take it over.
    delete data;
    // With a missing note the whole drag is refused.
    QFile::remove(middle->path());
    // Row 0 could be dragged alone, but the missing Middle in row 1 makes the result null for
    // both.
    EXPECT_EQ(controller->mimeData({controller->index(0, 1), controller->index(1, 1)}), nullptr);
}

TEST_F(WBNoteList, TheMenuOffersTheActiveActionsButSaveAsNote)
{
    makeTable();
    QMenu* menu = table->noteActionsMenu();
    // The menu is built once and returned again on later calls.
    EXPECT_EQ(menu, table->noteActionsMenu());
    QStringList titles;
    QStringList selectors;
    for (QAction* item : menu->actions()) {
        titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
        selectors << WBResponderChain::selector(item);
    }
    EXPECT_EQ(
        titles.mid(0, 5),
        QStringList({QStringLiteral("Play"), QStringLiteral("Rename"), QStringLiteral("Delete"),
                     QStringLiteral("Reveal in File Manager"), QStringLiteral("-")}));
    EXPECT_EQ(selectors.mid(0, 4),
              QStringList({QStringLiteral("playSelectedNote"), QStringLiteral("editSelectedItem"),
                           QStringLiteral("delete"), QStringLiteral("revealInFinder")}));
    QStringList offered;
    // The first five entries are fixed, four commands and a separator, so the actions start at
    // index 5.
    for (QAction* item : menu->actions().mid(5)) {
        const WBAction* action = WBActiveActionsController::representedAction(item);
        ASSERT_NE(action, nullptr);
        EXPECT_NE(action->handler(), QStringLiteral("WBSaveAsNoteActionHandler"));
        EXPECT_TRUE(action->active());
        EXPECT_EQ(item->icon().availableSizes().value(0), QSize(16, 16));
        offered << item->text();
    }
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_FALSE(offered.contains(QStringLiteral("Save as Note")));
    // The expected titles are collected in the controller's order, so this comparison checks the
    // order of the menu as well as its content.
    QStringList expected;
    for (WBAction* action : actions->arrangedObjects())
        if (action->active() && action->handler() != QStringLiteral("WBSaveAsNoteActionHandler"))
            expected << action->displayName();
    EXPECT_EQ(offered, expected);
}

TEST_F(WBNoteList, TheMenuIsValidatedBySelection)
{
    makeTable();
    // Index 5 is the first action after the four commands and the separator.
    QAction* actionItem = table->noteActionsMenu()->actions().at(5);
    // The menu leaves Save as Note out, so an item is made by hand that carries the action in the
    // same kind of property.
    QAction saveAsNote;
    for (WBAction* action : actions->arrangedObjects())
        if (action->handler() == QStringLiteral("WBSaveAsNoteActionHandler"))
            saveAsNote.setProperty("representedObject",
                                   QVariant::fromValue<WBStoreObject*>(action));
    QFile::remove(oldest->path());
    struct Case
    {
        const char* name;
        QList<WBNote*> selection;
        // play, rename, delete, reveal, action, Save as Note, select all
        std::array<bool, 7> enabled;
    };
    // This local array hides the member of the same name, hence this->table below. Play, rename,
    // reveal and the action need exactly one note whose file exists. Delete needs only a
    // selection, so it stays enabled for two notes and for a missing one. Save as Note is refused
    // in every case.
    const Case table[] = {
        {"nothing", {}, {false, false, false, false, false, false, true}},
        {"one", {newest}, {true, true, true, true, true, false, true}},
        {"two", {newest, middle}, {false, false, true, false, false, false, false}},
        {"missing", {oldest}, {false, false, true, false, false, false, false}},
    };
    for (const Case& c : table) {
        select(c.selection);
        const std::array<bool, 7> enabled = {
            this->table->validateMenuItem(QStringLiteral("playSelectedNote")),
            this->table->validateMenuItem(QStringLiteral("editSelectedItem")),
            this->table->validateMenuItem(QStringLiteral("delete")),
            this->table->validateMenuItem(QStringLiteral("revealInFinder")),
            this->table->validateMenuItem(
                QString::fromLatin1(WBActiveActionsController::kPerformSelector), actionItem),
            this->table->validateMenuItem(
                QString::fromLatin1(WBActiveActionsController::kPerformSelector), &saveAsNote),
            this->table->validateMenuItem(QStringLiteral("selectAll"))};
        EXPECT_EQ(enabled, c.enabled) << c.name;
    }
}

TEST_F(WBNoteList, ARightClickSelectsTheRowUnlessSeveralAreSelected)
{
    makeTable();
    // A point below the last row, where there is no note to offer a menu for.
    QMouseEvent outside(QEvent::MouseButtonPress, QPointF(10, 250), QPointF(10, 250),
                        Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(table->menuForEvent(&outside), nullptr);
    const QPointF on = rowCenter(1);
    QMouseEvent right(QEvent::MouseButtonPress, on, table->viewport()->mapToGlobal(on),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(table->menuForEvent(&right), table->noteActionsMenu());
    EXPECT_EQ(controller->selectedObjects(), QList<WBNote*>{middle});
    // Row 1 is not part of this selection of rows 0 and 2. The right click still keeps it, because
    // several notes are selected.
    select({newest, oldest});
    EXPECT_EQ(table->menuForEvent(&right), table->noteActionsMenu());
    EXPECT_EQ(controller->selectedObjects(), (QList<WBNote*>{newest, oldest}));
    QMouseEvent left(QEvent::MouseButtonPress, on, on, Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    EXPECT_EQ(table->menuForEvent(&left), nullptr);
}

TEST_F(WBNoteList, AClickOnTheSelectedRowRenamesItAfterTheDoubleClickInterval)
{
    // A short, known interval keeps the waits brief. The hint belongs to the whole application and
    // outlasts a test, so a test that depends on an interval sets its own.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(150);
    makeTable();
    QWidget* viewport = table->viewport();
    // The first click selects; the second, later, on the same row, waits and then renames.
    // (QTest stamps clicks far enough apart that two are never a double click.)
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCenter(1));
    EXPECT_FALSE(table->isRenamePending());
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCenter(1));
    EXPECT_TRUE(table->isRenamePending());
    EXPECT_FALSE(editing());
    // The 5000 ms are only an upper limit; the wait ends as soon as the editor is visible.
    EXPECT_TRUE(QTest::qWaitFor([this] { return editing(); }, 5000));
    // Not before the double-click interval (a coarse timer may fire 5 % early).
    EXPECT_GE(clock.elapsed(), 142);
    EXPECT_FALSE(table->isRenamePending());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Middle"));
    // The editor opens with the whole name selected and without the extension, which the rename
    // puts back: typing Renamed gives Renamed.mov.
    EXPECT_EQ(editor->selectedText(), QStringLiteral("Middle"));
    editor->setText(QStringLiteral("Renamed"));
    QTest::keyClick(editor, Qt::Key_Return);
    runEventPass();
    EXPECT_EQ(middle->filename(), QStringLiteral("Renamed.mov"));
    EXPECT_TRUE(QFile::exists(system->path() + QStringLiteral("/Renamed.mov")));
    // After the rename the same note is still selected and the table has the focus again, so the
    // keyboard keeps working on the list.
    EXPECT_EQ(controller->selectedObjects(), QList<WBNote*>{middle});
    EXPECT_TRUE(table->hasFocus());
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Rename Note"));

    // A click on another row does not rename.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCenter(2));
    EXPECT_FALSE(table->isRenamePending());
    // A missing note is not renamed.
    QFile::remove(oldest->path());
    // Oldest was selected by the click before, so this one would start a rename if its file still
    // existed.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCenter(2));
    // Waits until a timer of 150 ms would have fired; checking at once would pass even if a rename
    // were on its way.
    ASSERT_TRUE(WBWaitForTimersDue(150));
    EXPECT_FALSE(editing());
}

TEST_F(WBNoteList, ADoubleClickPlaysAndCancelsTheRename)
{
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(150);
    makeTable();
    QWidget* viewport = table->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCenter(0));
    // The second click on the selected row starts the rename wait, which gives the double click
    // something to cancel.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCenter(0));
    ASSERT_TRUE(table->isRenamePending());
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, rowCenter(0));
    EXPECT_FALSE(table->isRenamePending());
    EXPECT_EQ(controller->currentNote(), newest);
    EXPECT_TRUE(player->isPlaying());
    // The rename's interval has passed.
    ASSERT_TRUE(WBWaitForTimersDue(150));
    EXPECT_FALSE(editing());
}

TEST(WBNotesTableView, TheDoubleClickIntervalIsTheDesktopsOrHalfASecond)
{
    // An interval of 0 counts as none set and gives half a second. Any other value is converted
    // from milliseconds to seconds: 320 becomes 0.32.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
    EXPECT_DOUBLE_EQ(WBNotesTableView::doubleClickInterval(), 0.5);
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(320);
    EXPECT_DOUBLE_EQ(WBNotesTableView::doubleClickInterval(), 0.32);
}

TEST_F(WBNoteList, AnEmptyListWithoutAFolderSaysSo)
{
    makeTable();
    WBFoldersArrayController folders({context(), controller.get(), {}});
    table->setFoldersController(&folders);
    folders.awakeFromNib();
    // Counts the pixels with a grey value under 235 of 255. White background is left out and text
    // is counted, so more text means a higher number.
    const auto inked = [this] {
        const QImage picture = table->viewport()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qGray(picture.pixel(x, y)) < 235)
                    ++dark;
        return dark;
    };
    // The list is emptied while a folder is still selected, which gives the count without the
    // message. Clearing the folder selection afterwards is the only change between the two
    // pictures.
    controller->setContentFolder(nullptr);
    const int withFolder = inked();
    folders.selectionModel()->clearSelection();
    ASSERT_EQ(controller->rowCount(), 0);
    // The margin of 100 pixels keeps a small drawing difference from passing for a message.
    EXPECT_GT(inked(), withFolder + 100);
}

} // namespace
