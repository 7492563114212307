/*
 * Checks how edits to managed objects become undo steps, and how undo and redo bring back values,
 * relationships and saved state. The fixture opens a SQLite store in a temporary directory and
 * starts each test with one saved item, filename "old" and count 7, and an empty undo history.
 * Edits stay pending until the context processes them, directly or during an event pass, and only
 * then land on the undo stack. Most tests therefore edit, run an event pass to finish the step,
 * and then undo.
 */
#include "WBStoreTestModel.h"

#include "WBManagedObjectContext.h"
#include "WBPersistentStore.h"
#include "WBUndoStack.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class UndoTest : public testing::Test
{
protected:
    UndoTest()
        : coordinator(WBMakeTestModel()),
          store(coordinator.addPersistentStore(WBStoreType::SQLite, QStringLiteral("test"),
                                               dir.filePath(QStringLiteral("u.dat")))),
          context(&coordinator), undo(context.undoManager())
    {
        item = context.insertNewObject(QStringLiteral("Item"));
        item->setValue(QStringLiteral("filename"), QStringLiteral("old"));
        EXPECT_TRUE(context.save());
        // The insert and first edit above must not be undoable, or a test's last undo would reach
        // into the setup and the canUndo checks would fail.
        undo->removeAllActions();
        WBRunEventPass();
    }
    QString filename() const { return item->value(QStringLiteral("filename")).toString(); }

    // Declaration order matters: the store needs the directory and coordinator, the context needs
    // the coordinator, and the undo stack comes from the context. Destruction runs in reverse, so
    // the context goes before the coordinator and the directory is removed last.
    QTemporaryDir dir;
    WBPersistentStoreCoordinator coordinator;
    WBPersistentStore* store;
    WBManagedObjectContext context;
    WBUndoStack* undo;
    WBStoreObject* item = nullptr;
};

TEST_F(UndoTest, ManualEntriesKeepTheirPlaceAmongAutomaticOnes)
{
    QStringList log;
    item->setValue(QStringLiteral("filename"), QStringLiteral("new"));
    // Records the filename change now, so that it lies below the first manual entry.
    context.processPendingChanges();
    undo->registerUndo([&] { log << QStringLiteral("manual sees ") + filename(); });
    item->setValue(QStringLiteral("count"), 99);
    undo->registerUndo([&] {
        log << QStringLiteral("second sees %1").arg(item->value(QStringLiteral("count")).toInt());
    });
    // The step now holds, from the bottom, filename, first manual entry, count, second manual
    // entry. Undo runs from the top: the second entry still sees 99, count returns to 7, the first
    // entry still sees "new", then filename returns to "old".
    WBRunEventPass();
    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    // Last registered first: the count change was flushed before the second manual entry.
    EXPECT_EQ(log,
              QStringList({QStringLiteral("second sees 99"), QStringLiteral("manual sees new")}));
    EXPECT_EQ(filename(), QStringLiteral("old"));
    EXPECT_EQ(item->value(QStringLiteral("count")).toInt(), 7);
    EXPECT_FALSE(undo->canUndo());
    ASSERT_TRUE(undo->canRedo());
    // The manual closures register no inverse of their own, so redo has just the two attribute
    // changes to bring back.
    undo->redo();
    EXPECT_EQ(filename(), QStringLiteral("new"));
    EXPECT_EQ(item->value(QStringLiteral("count")).toInt(), 99);
}

TEST_F(UndoTest, NestedGroupsUndoAsOneNamedAction)
{
    QStringList log;
    undo->beginUndoGrouping();
    undo->registerUndo([&] { log << QStringLiteral("a"); });
    undo->beginUndoGrouping();
    undo->registerUndo([&] { log << QStringLiteral("b"); });
    item->setValue(QStringLiteral("filename"), QStringLiteral("inner"));
    undo->endUndoGrouping();
    // Called after the inner group has closed but while the outer one is open, so the name goes to
    // the whole action. It must also follow the action to the redo side.
    undo->setActionName(QStringLiteral("Rename Item"));
    undo->endUndoGrouping();
    WBRunEventPass();
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Rename Item"));
    EXPECT_EQ(undo->undoMenuItemTitle(), QStringLiteral("Undo Rename Item"));
    undo->undo();
    EXPECT_EQ(log, QStringList({QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(filename(), QStringLiteral("old"));
    EXPECT_FALSE(undo->canUndo());
    EXPECT_EQ(undo->redoActionName(), QStringLiteral("Rename Item"));
}

TEST_F(UndoTest, AGroupOpenAcrossEventPassesStaysOneStep)
{
    QStringList log;
    undo->beginUndoGrouping();
    undo->registerUndo([&] { log << QStringLiteral("first"); });
    // The event pass must not close a group that was opened explicitly, so "second" still joins
    // "first".
    WBRunEventPass();
    undo->registerUndo([&] { log << QStringLiteral("second"); });
    undo->endUndoGrouping();
    EXPECT_EQ(undo->groupingLevel(), 0);
    // This edit comes after the group has closed and forms its own step, which is why the first
    // undo leaves the log empty.
    item->setValue(QStringLiteral("filename"), QStringLiteral("later"));
    WBRunEventPass();
    undo->undo();
    EXPECT_EQ(filename(), QStringLiteral("old"));
    EXPECT_TRUE(log.isEmpty());
    undo->undo();
    EXPECT_EQ(log, QStringList({QStringLiteral("second"), QStringLiteral("first")}));
}

TEST_F(UndoTest, EachEventPassIsOneStep)
{
    item->setValue(QStringLiteral("filename"), QStringLiteral("one"));
    WBRunEventPass();
    // Both edits fall in the same pass, so one undo takes filename from "two" to "one" and count
    // from 1 to 7.
    item->setValue(QStringLiteral("filename"), QStringLiteral("two"));
    item->setValue(QStringLiteral("count"), 1);
    WBRunEventPass();
    undo->undo();
    EXPECT_EQ(filename(), QStringLiteral("one"));
    EXPECT_EQ(item->value(QStringLiteral("count")).toInt(), 7);
    undo->undo();
    EXPECT_EQ(filename(), QStringLiteral("old"));
}

TEST_F(UndoTest, DisabledRegistrationRecordsNothing)
{
    undo->disableUndoRegistration();
    // Disabling nests: two calls need two enables before registration resumes.
    undo->disableUndoRegistration();
    undo->registerUndo([] {});
    item->setValue(QStringLiteral("filename"), QStringLiteral("quiet"));
    undo->enableUndoRegistration();
    // The edit has to be processed while one disable is still in force. Left pending until after
    // the last enable, it could be recorded as an undo step.
    context.processPendingChanges();
    undo->enableUndoRegistration();
    EXPECT_TRUE(undo->isUndoRegistrationEnabled());
    WBRunEventPass();
    EXPECT_FALSE(undo->canUndo());
    // Disabling affects the undo history alone, and the context still tracks the edit as unsaved.
    EXPECT_TRUE(context.hasChanges());
}

TEST_F(UndoTest, RemoveAllActionsEmptiesBothStacks)
{
    item->setValue(QStringLiteral("filename"), QStringLiteral("a"));
    WBRunEventPass();
    item->setValue(QStringLiteral("filename"), QStringLiteral("b"));
    WBRunEventPass();
    // One undo out of two steps leaves an entry on each stack, so the removal has something to
    // clear on both.
    undo->undo();
    ASSERT_TRUE(undo->canUndo());
    ASSERT_TRUE(undo->canRedo());
    undo->removeAllActions();
    EXPECT_FALSE(undo->canUndo());
    EXPECT_FALSE(undo->canRedo());
}

TEST_F(UndoTest, UndoAfterASaveLeavesTheContextDirty)
{
    item->setValue(QStringLiteral("filename"), QStringLiteral("saved"));
    ASSERT_TRUE(context.save());
    EXPECT_FALSE(context.hasChanges());
    WBRunEventPass();
    // The store now holds "saved", so going back to "old" is a new difference that must be saved
    // again.
    undo->undo();
    EXPECT_EQ(filename(), QStringLiteral("old"));
    EXPECT_TRUE(context.hasChanges());
    EXPECT_TRUE(item->isUpdated());
    ASSERT_TRUE(context.save());
    // A second coordinator and context on the same file read the value from disk, not from the
    // objects this context already holds.
    WBPersistentStoreCoordinator again(WBMakeTestModel());
    ASSERT_NE(again.addPersistentStore(WBStoreType::SQLite, QStringLiteral("test"), store->path()),
              nullptr);
    WBManagedObjectContext other(&again);
    EXPECT_EQ(other.objectWithURI(item->objectID().uriString())->value(QStringLiteral("filename")),
              QVariant(QStringLiteral("old")));
}

TEST_F(UndoTest, UndoOfInsertAndDeleteRestoresObjectsAndRelationships)
{
    WBStoreObject* group = context.insertNewObject(QStringLiteral("Group"));
    group->addObject(QStringLiteral("items"), item);
    ASSERT_TRUE(context.save());
    undo->removeAllActions();
    WBRunEventPass();

    // Deleting the group also clears the item's side of the relationship, and undo has to restore
    // both sides.
    context.deleteObject(group);
    EXPECT_EQ(item->object(QStringLiteral("group")), nullptr);
    // Saving commits the deletion first, so undo must revive an object whose row is already gone.
    // The checks below expect the same group pointer to be usable again.
    ASSERT_TRUE(context.save());
    WBRunEventPass();
    undo->undo();
    EXPECT_FALSE(group->isDeleted());
    EXPECT_EQ(item->object(QStringLiteral("group")), group);
    EXPECT_EQ(group->objects(QStringLiteral("items")), QList<WBStoreObject*>{item});
    ASSERT_TRUE(context.save());
    // Exactly one result shows that the revived group was written back once, neither lost nor
    // duplicated.
    EXPECT_EQ(context.executeFetchRequest({QStringLiteral("Group"), {}, {}, 0}).size(), 1);

    WBStoreObject* added = context.insertNewObject(QStringLiteral("Item"));
    WBRunEventPass();
    // This insert was never saved, so undoing it leaves nothing to write, and redo must make the
    // same object count as inserted again.
    undo->undo();
    EXPECT_TRUE(added->isDeleted());
    EXPECT_FALSE(context.hasChanges());
    undo->redo();
    EXPECT_FALSE(added->isDeleted());
    EXPECT_TRUE(added->isInserted());
}

} // namespace
