// The folder list: reordering by dragging, which drops it takes, moving notes dropped on a
// folder (and back with Undo), deleting, adding and renaming folders, the badge and the menu.

#include "WBContrast.h"
#include "WBFolderTextFieldCell.h"
#include "WBFoldersArrayController.h"
#include "WBFoldersTableView.h"
#include "WBNotesArrayController.h"
#include "WBNotesFixture.h"
#include "WBPropertyList.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <optional>

namespace {

// Checks the folder list at three levels: a plain calculation of sort keys, a controller that
// judges and carries out drops, and a table view driven by Qt events. WBFolderList builds the
// shared scene of a system folder, two user folders, a folder whose directory is gone and two
// visible notes; the drop and rename suites derive from it. A typical drop test makes mime data
// with a drag helper, passes it to validateDrop, hands the answer to acceptDrop and then looks at
// the folders, the disk and the undo stack. Tests that need row rectangles or an editor show the
// table first.
struct ReorderCase
{
    const char* name;
    int from;
    // The row above which the folder is dropped, counted before the move, so 4 means the end of a
    // list of four.
    int to;
    // The new keys of rows 0 to 3 (keys 10, 20, 30, 40 before); empty: refused.
    QList<double> keys;
    // The rows in their new order.
    QList<int> order;
};

// Works on the static key calculation alone and needs no library, folders or window.
class WBFolderReorder : public testing::TestWithParam<ReorderCase>
{
};

// The dragged row takes the key of the row it lands above, and each other row from there on takes
// the key of the row after it, the last one its own key plus one. With ThirdAboveSecond, row 2
// takes 20, row 1 takes 30 and row 3 goes from 40 to 41. A drop at the end gives 41 to the dragged
// row and leaves the others as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, WBFolderReorder,
    testing::Values(ReorderCase{"LastAboveSecond", 3, 1, {10, 30, 40, 20}, {0, 3, 1, 2}},
                    ReorderCase{"SecondAboveFourth", 1, 3, {10, 40, 30, 41}, {0, 2, 1, 3}},
                    ReorderCase{"SecondToTheEnd", 1, 4, {10, 41, 30, 40}, {0, 2, 3, 1}},
                    ReorderCase{"ThirdAboveSecond", 2, 1, {10, 30, 20, 41}, {0, 2, 1, 3}},
                    ReorderCase{"LastToTheEnd", 3, 4, {}, {}},
                    ReorderCase{"AboveItself", 2, 2, {}, {}},
                    ReorderCase{"JustBelowItself", 2, 3, {}, {}},
                    ReorderCase{"AboveTheSystemFolder", 2, 0, {}, {}},
                    ReorderCase{"TheSystemFolder", 0, 2, {}, {}},
                    ReorderCase{"BeyondTheEnd", 1, 5, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(WBFolderReorder, GivesTheDraggedFolderTheKeyOfItsNewPlace)
{
    const ReorderCase& c = GetParam();
    const QList<double> keys{10, 20, 30, 40};
    const std::optional<QList<double>> result =
        WBFoldersArrayController::reorderedSortKeys(keys, c.from, c.to);
    // A refusal must come back as no value at all, not as the unchanged keys.
    if (c.keys.isEmpty()) {
        EXPECT_FALSE(result.has_value());
        return;
    }
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.keys);
    // Sorting the old row numbers by their new keys gives the order a user would see: keys 10, 30,
    // 40, 20 turn 0, 1, 2, 3 into 0, 3, 1, 2.
    QList<int> order{0, 1, 2, 3};
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return (*result)[a] < (*result)[b]; });
    EXPECT_EQ(order, c.order);
    // No two folders share a key.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE((*result)[i], (*result)[j]);
}

// The two controllers and the table over the fixture's library. Rows 0 to 3 are system, ideas,
// work and gone, and the row numbers written in the tests depend on this.
class WBFolderList : public WBNotesFixture
{
protected:
    // Makes the note list first, then the folder list that points to it, then the table that
    // points to the folder list. awakeFromNib comes last, when all three exist.
    void SetUp() override
    {
        WBNotesFixture::SetUp();
        ideas = makeFolder(QStringLiteral("Ideas"));
        work = makeFolder(QStringLiteral("Work"));
        gone = makeFolder(QStringLiteral("Gone"));
        // Folders made in one millisecond would share their key.
        for (WBFolder* folder : {system, ideas, work, gone})
            folder->setSort(double(QList<WBFolder*>{system, ideas, work, gone}.indexOf(folder)));
        // The list shows the newest note first and the third argument works as an age: with 10
        // against 20, second is row 0 and first is row 1.
        first = makeNote(system, QStringLiteral("First.mov"), 20, 1.0);
        second = makeNote(system, QStringLiteral("Second.mov"), 10, 1.0);
        // With 5 this note would come before both others, so the row numbers also depend on
        // deleted notes being left out.
        makeNote(system, QStringLiteral("Deleted.mov"), 5, 1.0)->setDeleted(true);
        settle();
        // Only the directory goes. The folder stays in the library, which makes it the missing
        // folder of the tests.
        ASSERT_TRUE(QDir(gone->path()).removeRecursively());
        WBNotesArrayController::Collaborators collaborators;
        collaborators.context = context();
        collaborators.newRecordingsFolder = [this] { return system; };
        notes = std::make_unique<WBNotesArrayController>(collaborators);
        // The last collaborator is called with the path of a deleted folder; here the paths are
        // just collected.
        folders =
            std::make_unique<WBFoldersArrayController>(WBFoldersArrayController::Collaborators{
                context(), notes.get(), [this](const QString& path) { candidates << path; }});
        table = std::make_unique<WBFoldersTableView>(folders.get(), nullptr);
        table->resize(200, 200);
        folders->awakeFromNib();
    }
    // Takes the objects down in the reverse order of their making, because the table uses the
    // folder list and the folder list uses the note list. The fixture, whose context both
    // controllers use, goes last.
    void TearDown() override
    {
        table.reset();
        folders.reset();
        notes.reset();
        WBNotesFixture::TearDown();
    }
    QList<WBFolder*> arranged() const { return folders->arrangedObjects(); }
    // A drag of the note list's rows, as it makes it.
    std::unique_ptr<QMimeData> noteDrag(const QList<int>& rows)
    {
        // Rows count in the note list as it is shown at this moment, so the folder to drag from
        // must be selected before the call.
        QModelIndexList indexes;
        for (int row : rows)
            indexes << notes->index(row, WBNotesArrayController::NameColumn);
        return std::unique_ptr<QMimeData>(notes->mimeData(indexes));
    }
    // Gives null for a row that may not be dragged, which the test of the system folder relies on.
    std::unique_ptr<QMimeData> folderDrag(int row)
    {
        return std::unique_ptr<QMimeData>(folders->mimeData({folders->index(row)}));
    }
    // The delegate gets the row's rectangle and not its number, so the table must be laid out
    // before this is called. An empty string means no badge.
    QString badge(int row) const
    {
        auto* cell = static_cast<WBFolderTextFieldCell*>(table->itemDelegate());
        return cell->noteCountStringFromRect(table->visualRect(folders->index(row)));
    }

    // Paths reported by the folder list on deletion, in the order they came.
    QStringList candidates;
    WBFolder* ideas = nullptr;
    WBFolder* work = nullptr;
    WBFolder* gone = nullptr;
    WBNote* first = nullptr;
    WBNote* second = nullptr;
    std::unique_ptr<WBNotesArrayController> notes;
    std::unique_ptr<WBFoldersArrayController> folders;
    std::unique_ptr<WBFoldersTableView> table;
};

TEST_F(WBFolderList, StartsWithTheSystemFolderSelectedFirst)
{
    EXPECT_EQ(arranged(), (QList<WBFolder*>{system, ideas, work, gone}));
    EXPECT_EQ(folders->selectedObject(), system);
    EXPECT_TRUE(folders->isSystemFolderSelected());
    EXPECT_EQ(notes->contentFolder(), system);
    EXPECT_EQ(notes->arrangedObjects(), (QList<WBNote*>{second, first}));
    // The system folder's file name is empty, so the list shows this title in its place.
    EXPECT_EQ(folders->index(0).data().toString(), QStringLiteral("New Recordings"));
    // A missing folder is drawn in the disabled colour.
    EXPECT_TRUE(folders->index(3).data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(folders->index(2).data(Qt::ForegroundRole).isValid());
    // Another folder: the notes shown so far start over, the new folder's are shown.
    first->setState(WBNote::Loaded);
    folders->setSelectedObject(work);
    EXPECT_EQ(first->state(), WBNote::Idle);
    EXPECT_EQ(notes->contentFolder(), work);
    EXPECT_TRUE(notes->arrangedObjects().isEmpty());
}

// Only the system folder carries a count. SetUp made three notes there and deleted one, hence the
// 2 at the start.
TEST_F(WBFolderList, TheBadgeCountsTheSystemFoldersNotesNotDeleted)
{
    table->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    EXPECT_EQ(badge(0), QStringLiteral("2"));
    EXPECT_EQ(badge(1), QString());
    makeNote(ideas, QStringLiteral("Idea.mov"), 1, 1.0);
    EXPECT_EQ(badge(1), QString());
    // Filing a note into the system folder changes it at once.
    makeNote(system, QStringLiteral("Third.mov"), 0, 1.0);
    EXPECT_EQ(badge(0), QStringLiteral("3"));
    for (WBNote* note : system->notes())
        note->setDeleted(true);
    // With no notes left the text is empty, not a zero.
    EXPECT_EQ(badge(0), QString());
    // The badge takes its width out of the name's.
    auto* cell = static_cast<WBFolderTextFieldCell*>(table->itemDelegate());
    const QRect row = table->visualRect(folders->index(0));
    const WBFolderTextFieldCell::Rects plain = cell->recalculateRects(row, QString());
    const WBFolderTextFieldCell::Rects badged = cell->recalculateRects(row, QStringLiteral("12"));
    EXPECT_EQ(plain.icon.width(), 18);
    // QRect::right is left plus width minus one, so this asks for five free pixels at the edge: in
    // a viewport 200 pixels wide the name ends at 194.
    EXPECT_EQ(plain.name.right(), table->viewport()->width() - 5 - 1);
    EXPECT_EQ(badged.noteCount.right(), plain.name.right());
    // Both share the width of the plain name: what the badge takes, the name loses.
    EXPECT_EQ(badged.name.width() + badged.noteCount.width(), plain.name.width());
    EXPECT_GE(badged.noteCount.width(), 14 + 10);
}

// Draws the selected row with the table's window active and again with another window in front,
// and measures the text contrast in the picture, because a palette may colour an inactive
// selection differently.
TEST_F(WBFolderList, TheSelectedFolderAndItsBadgeReadWhetherTheListIsActiveOrNot)
{
    QWidget other;
    const QPalette platform = table->palette();
    // The floor is the contrast of the platform's own selected text, or 4.5 where that is lower. A
    // platform contrast of 8 would thus ask 8 of the name and the badge.
    const double floor = std::max(4.5, WBContrast(platform.color(QPalette::HighlightedText).rgb(),
                                                  platform.color(QPalette::Highlight).rgb()));
    auto* cell = static_cast<WBFolderTextFieldCell*>(table->itemDelegate());
    ASSERT_EQ(folders->selectedObject(), system);
    for (const bool active : {true, false}) {
        QWidget* front = active ? static_cast<QWidget*>(table.get()) : &other;
        front->show();
        front->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(front));
        if (active)
            table->setFocus(Qt::OtherFocusReason);
        // The delegate must have noticed the change before the picture is taken, or the loop would
        // measure one state twice.
        ASSERT_EQ(cell->active(), active);
        settle();
        const WBFolderTextFieldCell::Rects rects =
            cell->recalculateRects(table->visualRect(folders->index(0)), badge(0));
        const QImage picture = table->viewport()->grab().toImage();
        EXPECT_GE(WBTextContrast(picture, rects.name), floor) << "name, active " << active;
        // The count on its pill, which shows over the selection.
        EXPECT_GE(WBTextContrast(picture, rects.noteCount.adjusted(4, 3, -4, -3)), floor)
            << "badge, active " << active;
    }
}

// One drag and the answer expected for it. For notes and folders, rows holds the dragged rows; the
// file case leaves it empty.
struct DropCase
{
    const char* name;
    // "notes" (rows of the note list), "folder" (a folder row), "file" (a file from elsewhere)
    const char* kind;
    QList<int> rows;
    // Runs from -1, above the list, to 4, below it. A folder may go to 4, the end, while notes
    // need an existing folder to land on.
    int proposedRow;
    WBFoldersArrayController::DropOperation operation;
};

// Takes the parameter interface alone, because WBFolderList already brings testing::Test and
// TestWithParam would add it a second time.
class WBFolderDrop : public WBFolderList, public testing::WithParamInterface<DropCase>
{
};

using Op = WBFoldersArrayController::DropOperation;

// NotesWhereOneClashes and TheOtherNoteWhereNoneClashes belong together. Both drop on row 2, Work,
// but only the first includes row 0, whose file name is taken there. One clash refuses the whole
// drag, while row 1 alone may go.
INSTANTIATE_TEST_SUITE_P(
    Cases, WBFolderDrop,
    testing::Values(DropCase{"NotesOnAFolder", "notes", {0, 1}, 1, Op::MoveOnRow},
                    DropCase{"NotesOnTheFolderTheyAreShownFrom", "notes", {0}, 0, Op::None},
                    DropCase{"NotesOnAMissingFolder", "notes", {0}, 3, Op::None},
                    DropCase{"NotesWhereOneClashes", "notes", {0, 1}, 2, Op::None},
                    DropCase{"TheOtherNoteWhereNoneClashes", "notes", {1}, 2, Op::MoveOnRow},
                    DropCase{"NotesBelowTheList", "notes", {0}, 4, Op::None},
                    DropCase{"NotesAboveTheList", "notes", {0}, -1, Op::None},
                    DropCase{"AFolderAboveAnother", "folder", {2}, 1, Op::MoveAboveRow},
                    DropCase{"AFolderAtTheEnd", "folder", {1}, 4, Op::MoveAboveRow},
                    DropCase{"AFolderAboveTheSystemFolder", "folder", {2}, 0, Op::None},
                    DropCase{"AFileFromElsewhere", "file", {}, 1, Op::None},
                    DropCase{"RowsThatAreNotTheNotesFiles", "forged", {0}, 1, Op::None}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(WBFolderDrop, IsTakenOnlyWhenEveryNoteCanGo)
{
    const DropCase& c = GetParam();
    // In Work a file of the first note's name (Second.mov, the newest, is row 0) is taken.
    ASSERT_TRUE(WBWriteTake(work->path() + QStringLiteral("/Second.mov"), 0.2));
    std::unique_ptr<QMimeData> data;
    const QString kind = QString::fromLatin1(c.kind);
    if (kind == QLatin1String("notes")) {
        data = noteDrag(c.rows);
    } else if (kind == QLatin1String("folder")) {
        data = folderDrag(c.rows.first());
    } else if (kind == QLatin1String("file")) {
        data = std::make_unique<QMimeData>();
        data->setUrls({QUrl::fromLocalFile(home.file(QStringLiteral("prefs.plist")))});
    } else {
        // This data names row 0 but carries the file of first, which is row 1. Rows and files
        // disagree, so the drop is refused although both notes exist.
        data = std::make_unique<QMimeData>();
        data->setData(WBNotesArrayController::kWBWLNoteMovedRowsType,
                      WBPropertyList::toXml(QVariantList{qlonglong(0)}));
        data->setUrls({QUrl::fromLocalFile(first->path())});
    }
    ASSERT_NE(data, nullptr);
    const WBFoldersArrayController::Drop drop = folders->validateDrop(data.get(), c.proposedRow);
    EXPECT_EQ(drop.operation, c.operation);
    // The row means something only together with an operation, so it is not compared for a refused
    // drop.
    if (c.operation != Op::None) {
        EXPECT_EQ(drop.row, c.proposedRow);
    }
    // Hands acceptDrop an operation that validateDrop did not give. It must judge the data again
    // and not rely on the earlier answer, and both notes must stay where they are.
    if (c.operation == Op::None) {
        EXPECT_FALSE(folders->acceptDrop(data.get(), {Op::MoveOnRow, c.proposedRow}));
        EXPECT_EQ(first->folder(), system);
        EXPECT_EQ(second->folder(), system);
    }
}

// Plays a drag through enter, move and drop by sending the events to the viewport, where a Qt item
// view receives them.
TEST_F(WBFolderList, ADragEnteringWhereItCannotDropIsStillFollowed)
{
    table->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    // Row 0 is second, the note that is in Ideas after the drop.
    std::unique_ptr<QMimeData> data = noteDrag({0});
    QWidget* viewport = table->viewport();
    // It comes in over the folder its notes are shown from: no drop there, but the moves that
    // follow are wanted (an ignored enter would get none).
    const QPointF first = table->visualRect(folders->index(0)).center();
    QDragEnterEvent enter(first.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // Accepting the event and having a place to drop are separate answers: the enter is accepted
    // while the drop is None.
    EXPECT_EQ(table->currentDrop().operation, Op::None);
    const QPointF ideasRow = table->visualRect(folders->index(1)).center();
    QDragMoveEvent move(ideasRow.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(table->currentDrop().operation, Op::MoveOnRow);
    EXPECT_EQ(table->currentDrop().row, 1);
    QDropEvent drop(ideasRow, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(second->folder(), ideas);
    // A drag of something else is not followed.
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(home.file(QStringLiteral("prefs.plist")))});
    QDragEnterEvent other(first.toPoint(), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &other);
    EXPECT_FALSE(other.isAccepted());
}

TEST_F(WBFolderList, TheSystemFolderIsNeverDragged)
{
    // An item view starts no drag when the model gives it no mime data, so null is what keeps row
    // 0 from being picked up.
    EXPECT_EQ(folderDrag(0), nullptr);
    EXPECT_NE(folderDrag(1), nullptr);
    EXPECT_EQ(folders->supportedDragActions(), Qt::MoveAction);
}

// Follows two notes through move, undo and redo. The note's folder, the place of its file and the
// list shown must agree at each stage.
TEST_F(WBFolderList, DroppedNotesMoveWithTheirFilesAndUndoMovesThemBack)
{
    // Read now, because the path follows the folder once the note has moved.
    const QString firstPath = first->path();
    std::unique_ptr<QMimeData> data = noteDrag({0, 1});
    ASSERT_TRUE(folders->acceptDrop(data.get(), folders->validateDrop(data.get(), 1)));
    EXPECT_EQ(first->folder(), ideas);
    EXPECT_EQ(second->folder(), ideas);
    EXPECT_FALSE(QFile::exists(firstPath));
    EXPECT_TRUE(QFile::exists(ideas->path() + QStringLiteral("/First.mov")));
    // acceptDrop has saved the move by the time it returns, before any event pass.
    EXPECT_FALSE(context()->hasChanges());
    runEventPass();
    EXPECT_TRUE(notes->arrangedObjects().isEmpty());
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Move Notes"));

    undo()->undo();
    EXPECT_EQ(first->folder(), system);
    EXPECT_EQ(second->folder(), system);
    EXPECT_TRUE(QFile::exists(firstPath));
    EXPECT_FALSE(QFile::exists(ideas->path() + QStringLiteral("/First.mov")));
    runEventPass();
    EXPECT_EQ(notes->arrangedObjects().size(), 2);
    ASSERT_TRUE(undo()->canRedo());
    EXPECT_EQ(undo()->redoActionName(), QStringLiteral("Move Notes"));
    undo()->redo();
    EXPECT_EQ(first->folder(), ideas);
    EXPECT_TRUE(QFile::exists(ideas->path() + QStringLiteral("/First.mov")));

    // One note: "Move Note".
    runEventPass();
    // The redo put both notes in Ideas, so the note list must show that folder before row 0 can be
    // dragged from it. Row 2 is Work, which has no file of that name here, unlike in the drop
    // cases.
    folders->setSelectedObject(ideas);
    std::unique_ptr<QMimeData> one = noteDrag({0});
    ASSERT_TRUE(folders->acceptDrop(one.get(), folders->validateDrop(one.get(), 2)));
    runEventPass();
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Move Note"));
}

// A move of several notes is all or nothing, for the folders as well as for the files.
TEST_F(WBFolderList, AMoveThatFailsPartWayBringsTheOthersBack)
{
    const QString firstPath = first->path();
    const QString secondPath = second->path();
    std::unique_ptr<QMimeData> data = noteDrag({0, 1});
    // The second note's file goes after the drag started: its move fails.
    ASSERT_TRUE(QFile::remove(firstPath));
    // validateDrop still answers MoveOnRow with the file gone, so the failure comes up in
    // acceptDrop. Row 0, second, can move and row 1, first, cannot; the one that could must end up
    // back with its file.
    const WBFoldersArrayController::Drop drop = folders->validateDrop(data.get(), 1);
    ASSERT_EQ(drop.operation, Op::MoveOnRow);
    EXPECT_FALSE(folders->acceptDrop(data.get(), drop));
    EXPECT_EQ(second->folder(), system);
    EXPECT_EQ(first->folder(), system);
    EXPECT_TRUE(QFile::exists(secondPath));
    EXPECT_FALSE(QFile::exists(ideas->path() + QStringLiteral("/Second.mov")));
    runEventPass();
    // A failed move must not leave a step on the undo stack, as there is nothing to take back.
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(WBFolderList, AFolderDropReordersTheList)
{
    // Row 3 is the missing folder: it can change its place in the list even without a directory.
    std::unique_ptr<QMimeData> data = folderDrag(3);
    ASSERT_TRUE(folders->acceptDrop(data.get(), folders->validateDrop(data.get(), 1)));
    EXPECT_EQ(arranged(), (QList<WBFolder*>{system, gone, ideas, work}));
    EXPECT_FALSE(context()->hasChanges());
    // Just above or below itself: refused, nothing changes.
    std::unique_ptr<QMimeData> same = folderDrag(2);
    // Row 2 is ideas after the first drop. Targets 2 and 3 are the gaps above and below it, so
    // either would leave the order as it is.
    EXPECT_FALSE(folders->acceptDrop(same.get(), {Op::MoveAboveRow, 2}));
    EXPECT_FALSE(folders->acceptDrop(same.get(), {Op::MoveAboveRow, 3}));
    EXPECT_EQ(arranged(), (QList<WBFolder*>{system, gone, ideas, work}));
    // The order survives a relaunch.
    table.reset();
    folders.reset();
    notes.reset();
    // The controllers use the context from before this call, which is why they are gone by now.
    launch();
    // Showing the order needs neither a note list nor a deletion callback, so both are left empty.
    WBFoldersArrayController again({context(), nullptr, {}});
    again.awakeFromNib();
    QStringList names;
    // Compared by file name, because the folder pointers in the fixture come from before the
    // launch.
    for (WBFolder* folder : again.arrangedObjects())
        names << folder->filename();
    EXPECT_EQ(names, QStringList({QString(), QStringLiteral("Gone"), QStringLiteral("Ideas"),
                                  QStringLiteral("Work")}));
}

TEST_F(WBFolderList, DeletingRecordsEveryFolderAndSoftDeletesTheirNotes)
{
    WBNote* idea = makeNote(ideas, QStringLiteral("Idea.mov"), 1, 1.0);
    settle();
    // The system folder cannot be deleted.
    folders->remove();
    EXPECT_EQ(arranged().size(), 4);
    EXPECT_TRUE(candidates.isEmpty());

    // The paths are kept before the deletion, to compare them with the reported ones.
    const QString ideasPath = ideas->path();
    const QString workPath = work->path();
    QItemSelection both;
    // A selection from row 1 to row 2 is one range that covers both.
    both.select(folders->index(1), folders->index(2));
    folders->selectionModel()->select(both, QItemSelectionModel::ClearAndSelect);
    folders->remove();
    EXPECT_EQ(candidates, (QStringList{ideasPath, workPath}));
    EXPECT_EQ(arranged(), (QList<WBFolder*>{system, gone}));
    // The selection passes to a folder that is left, here the one that followed the deleted rows.
    EXPECT_EQ(folders->selectedObject(), gone);
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_TRUE(idea->deleted());
    // The note itself is kept, marked as deleted and without a folder, so the undo can bring it
    // back.
    EXPECT_EQ(idea->folder(), nullptr);
    // The directories stay until the quit.
    EXPECT_TRUE(QFile::exists(ideasPath + QStringLiteral("/Idea.mov")));
    runEventPass();
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Delete Folders"));
    undo()->undo();
    runEventPass();
    EXPECT_EQ(arranged(), (QList<WBFolder*>{system, ideas, work, gone}));
    EXPECT_FALSE(idea->deleted());

    // A single folder this time, which turns the action's name from plural to singular.
    folders->setSelectedObject(work);
    folders->remove();
    runEventPass();
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Delete Folder"));
    EXPECT_EQ(candidates.last(), workPath);
}

// One call makes and saves the folder at the end of the list, selects it and opens the editor on
// its name.
TEST_F(WBFolderList, AddingMakesANewFolderReadyForItsName)
{
    table->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    table->addFolder();
    ASSERT_EQ(arranged().size(), 5);
    WBFolder* made = arranged().last();
    EXPECT_EQ(made->filename(), QStringLiteral("New Folder"));
    EXPECT_EQ(folders->selectedObject(), made);
    EXPECT_FALSE(context()->hasChanges());
    // The inline editor has taken the focus, so it is reached through the application's focus
    // widget.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("New Folder"));
    editor->setText(QStringLiteral("Songs"));
    QTest::keyClick(editor, Qt::Key_Return);
    runEventPass();
    EXPECT_EQ(made->filename(), QStringLiteral("Songs"));
    EXPECT_TRUE(QFileInfo(notesFolder() + QStringLiteral("/Songs")).isDir());
    // Ending the edit keeps the row and the focus.
    EXPECT_EQ(folders->selectedObject(), made);
    EXPECT_TRUE(table->hasFocus());
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Rename Folder"));
}

// newName is typed over Ideas, and expected is the name afterwards, so Ideas there means the
// rename was refused. alert tells whether a message is shown.
struct RenameCase
{
    const char* name;
    const char* newName;
    const char* expected;
    bool alert;
};

class WBFolderRename : public WBFolderList, public testing::WithParamInterface<RenameCase>
{
};

// Refusals come in two kinds: a slash shows an alert, while an empty name, one or two dots or the
// name of another folder bring Ideas back silently.
INSTANTIATE_TEST_SUITE_P(
    Cases, WBFolderRename,
    testing::Values(RenameCase{"Plain", "Projects", "Projects", false},
                    RenameCase{"Empty", "", "Ideas", false},
                    RenameCase{"Slash", "a/b", "Ideas", true},
                    RenameCase{"Dot", ".", "Ideas", false},
                    RenameCase{"DotDot", "..", "Ideas", false},
                    RenameCase{"AnotherFolder", "Work", "Ideas", false},
                    // Another name on a file system that tells letter case apart.
                    RenameCase{"AnotherFolderInOtherCase", "work", "work", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(WBFolderRename, RenamesTheDirectoryOrKeepsTheName)
{
    const RenameCase& c = GetParam();
    table->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    table->setFocus();
    folders->setSelectedObject(ideas);
    // This Return opens the editor on the selected row; the second one goes to the editor and
    // commits the text.
    QTest::keyClick(table.get(), Qt::Key_Return);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QString::fromUtf8(c.newName));
    QTest::keyClick(editor, Qt::Key_Return);
    runEventPass();
    EXPECT_EQ(ideas->filename(), QString::fromUtf8(c.expected));
    // Holds for both outcomes: the directory carries the new name, or still has the old one.
    EXPECT_TRUE(
        QFileInfo(notesFolder() + QLatin1Char('/') + QString::fromUtf8(c.expected)).isDir());
    EXPECT_TRUE(QFileInfo(notesFolder() + QStringLiteral("/Work")).isDir());
    // One or two dots, taken as a path, would mean the notes folder or its parent. The store file
    // shows that the notes folder is still in its place.
    EXPECT_TRUE(QFile::exists(notesFolder() + QStringLiteral("/Warblet Library.dat")));
    EXPECT_EQ(alerts.size(), c.alert ? 1u : 0u);
    if (c.alert) {
        EXPECT_EQ(alerts[0].message,
                  QStringLiteral(
                      "Try using another name, with fewer characters or no punctuation marks."));
    }
}

TEST_F(WBFolderList, TheSystemFolderKeepsItsNameAndItsPlace)
{
    table->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    table->setFocus();
    table->editSelectedItem();
    // The cast gives null when the focus is on anything but a line edit, so no editor was opened.
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    // Whatever asks: the notes folder with the open store is never moved.
    system->setName(QStringLiteral("Renamed"));
    EXPECT_EQ(system->filename(), QString());
    EXPECT_EQ(system->path(), notesFolder());
    // Both the question and the move itself refuse, so a caller that does not ask first changes
    // nothing either.
    EXPECT_FALSE(system->canBeMovedToFolder(ideas));
    EXPECT_FALSE(system->moveToFolder(ideas));
    EXPECT_TRUE(QFile::exists(notesFolder() + QStringLiteral("/Warblet Library.dat")));
    // A missing folder is not renamed either.
    folders->setSelectedObject(gone);
    table->editSelectedItem();
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
}

TEST_F(WBFolderList, TheMenuIsValidatedByTheSelectedFolder)
{
    struct Case
    {
        const char* name;
        WBFolder* folder;
        // rename, delete, reveal, select all
        std::array<bool, 4> enabled;
    };
    // This local table hides the fixture's member, which is why the view is written as this->table
    // below.
    const Case table[] = {
        {"nothing", nullptr, {false, false, false, false}},
        {"system", system, {false, false, true, false}},
        {"user", ideas, {true, true, true, false}},
        {"missing", gone, {false, true, false, false}},
    };
    for (const Case& c : table) {
        // A null folder clears the selection and leaves the commands nothing to act on.
        folders->setSelectedObject(c.folder);
        // A missing folder can still be deleted, but rename and reveal need its directory and are
        // disabled.
        const std::array<bool, 4> enabled = {
            this->table->validateMenuItem(QStringLiteral("editSelectedItem")),
            this->table->validateMenuItem(QStringLiteral("delete")),
            this->table->validateMenuItem(QStringLiteral("revealInFinder")),
            this->table->validateMenuItem(QStringLiteral("selectAll"))};
        EXPECT_EQ(enabled, c.enabled) << c.name;
    }
    QStringList titles;
    for (QAction* item : this->table->folderActionsMenu()->actions())
        titles << item->text();
    EXPECT_EQ(titles, QStringList({QStringLiteral("Rename"), QStringLiteral("Delete"),
                                   QStringLiteral("Reveal in File Manager")}));
    // Delete from the menu of the system folder does nothing.
    folders->setSelectedObject(system);
    // The command counts as handled even though the system folder stays.
    EXPECT_TRUE(this->table->performMenuItem(QStringLiteral("delete")));
    EXPECT_EQ(arranged().size(), 4);
}

TEST_F(WBFolderList, ARightClickSelectsTheRowUnderThePointer)
{
    table->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    const QPointF row = table->visualRect(folders->index(2)).center();
    QMouseEvent right(QEvent::MouseButtonPress, row, table->viewport()->mapToGlobal(row),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    // menuForEvent selects the row before it gives the menu, so the commands act on work and not
    // on the system folder selected at the start.
    EXPECT_EQ(table->menuForEvent(&right), table->folderActionsMenu());
    EXPECT_EQ(folders->selectedObject(), work);
    // Four rows end above y 190 as long as a row is at most 47 pixels high (4 times 47 is 188), so
    // this point lies below the list.
    const QPointF empty(20, 190);
    QMouseEvent below(QEvent::MouseButtonPress, empty, table->viewport()->mapToGlobal(empty),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(table->menuForEvent(&below), nullptr);
    EXPECT_EQ(folders->selectedObject(), work);
}

} // namespace
