/*
 * Tests the object store from its model down to the file: a context inserts, changes, fetches and
 * deletes objects, save() writes them to an XML or SQLite file, and a second Stack on the same
 * path shows what really reached the disk. Behaviour that both formats share runs as StoreTypeTest
 * with the store type as parameter, and the other tests pick a format or loop over both. Several
 * tests go around the store, with raw bytes or SQLite's C API, to damage, lock or inspect its
 * file.
 */
#include "WBStoreTestModel.h"

#include "WBManagedObjectContext.h"
#include "WBNotificationCenter.h"
#include "WBPersistentStore.h"
#include "WBUndoStack.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

// A file that cannot be opened reads as empty, so the callers compare with contents that are not
// empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE leaves the function without a value. A failure is recorded but
// ends only this helper, and the calling test goes on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One coordinator with one store of the test model, and its context.
struct Stack
{
    // When the store cannot be added, store is null and error tells why. The context exists even
    // then, so tests can check how it behaves without a store.
    Stack(WBStoreType type, const QString& path)
        : coordinator(WBMakeTestModel()),
          store(coordinator.addPersistentStore(type, QStringLiteral("test"), path, &error)),
          context(&coordinator)
    {
    }
    // Members are initialised in the order of declaration. The error comes first because adding
    // the store writes to it, and the context comes last so that it is destroyed before its
    // coordinator.
    WBStoreError error;
    WBPersistentStoreCoordinator coordinator;
    WBPersistentStore* store;
    WBManagedObjectContext context;

    // An empty predicate matches every object of the entity, and a limit of 0 means no limit.
    QList<WBStoreObject*> fetch(const QString& entity, WBPredicate predicate = {})
    {
        return context.executeFetchRequest({entity, predicate, {}, 0});
    }
};

class StoreTypeTest : public testing::TestWithParam<WBStoreType>
{
protected:
    QString path() const
    {
        return mDir.filePath(GetParam() == WBStoreType::XML ? QStringLiteral("store.xml")
                                                            : QStringLiteral("store.dat"));
    }
    // GoogleTest makes a new fixture for each test, so each starts with an empty folder and its
    // own file.
    QTemporaryDir mDir;
};

INSTANTIATE_TEST_SUITE_P(BothStores, StoreTypeTest,
                         testing::Values(WBStoreType::XML, WBStoreType::SQLite),
                         [](const auto& info) {
                             // Gives the tests readable names ending in XML or SQLite instead of
                             // an index.
                             return info.param == WBStoreType::XML ? "XML" : "SQLite";
                         });

struct Values
{
    // An invalid QVariant stands for an attribute without a value.
    QVariant filename, count, big, ratio, deleted, date, data;
};

TEST_P(StoreTypeTest, EveryAttributeTypeAndRelationshipSurvivesReopening)
{
    QByteArray allBytes;
    // With all 256 byte values in it, the data includes zeros and bytes that are not text, which
    // the XML format cannot hold as they are.
    for (int i = 0; i < 256; ++i)
        allBytes.append(char(i));
    const QDateTime date =
        QDateTime::fromString(QStringLiteral("2024-03-05T06:07:08.123Z"), Qt::ISODateWithMs);
    // Each row has values that a careless writer would change: no values at all, quotes that would
    // break a pasted SQL statement, 2^40 which needs more than 32 bits, -0.1 which has no exact
    // binary form, markup and non-Latin text, empty but present strings and bytes, the largest
    // int, and a line ending and control character that plain XML text would not keep.
    const std::vector<Values> table = {
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {QStringLiteral("'); DROP TABLE Note;--"), 0, qint64(1) << 40, -0.1, true, date, allBytes},
        {QString::fromUtf8("Grüße \"quoted\" <tag> & 日本語 🎤"), -5, qint64(-1), 1e300, false,
         QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), QByteArray("")},
        {QStringLiteral(""), 2147483647, qint64(0), 0.0, false, date.addYears(-40),
         QByteArray("\0\r\n", 3)},
        {QStringLiteral("  spaced\ttext\r\nline two \x01 "), 1, qint64(9), 3.25, true, date,
         QVariant()},
    };
    QStringList uris;
    QString groupURI;
    {
        Stack stack(GetParam(), path());
        ASSERT_NE(stack.store, nullptr) << stack.error.description.toStdString();
        WBStoreObject* group = stack.context.insertNewObject(QStringLiteral("Group"));
        group->setValue(QStringLiteral("title"), QStringLiteral("G"));
        // The URI is taken before the save. That the reopened store finds the object by it shows
        // that saving does not change an object's identity.
        groupURI = group->objectID().uriString();
        for (const Values& values : table) {
            WBStoreObject* item = stack.context.insertNewObject(QStringLiteral("Item"));
            item->setValue(QStringLiteral("filename"), values.filename);
            item->setValue(QStringLiteral("count"), values.count);
            item->setValue(QStringLiteral("big"), values.big);
            item->setValue(QStringLiteral("ratio"), values.ratio);
            item->setValue(QStringLiteral("deleted"), values.deleted);
            item->setValue(QStringLiteral("date"), values.date);
            item->setValue(QStringLiteral("data"), values.data);
            // The first row has no filename and stays outside the group, so both a set and an
            // empty relationship are saved.
            if (values.filename.isValid())
                group->addObject(QStringLiteral("items"), item);
            uris << item->objectID().uriString();
        }
        ASSERT_TRUE(stack.context.save(&stack.error)) << stack.error.description.toStdString();
        EXPECT_FALSE(stack.context.hasChanges());
    }
    // The set drops duplicates, so equal sizes mean that the URIs are all different.
    EXPECT_EQ(QSet<QString>(uris.begin(), uris.end()).size(), uris.size());
    Stack reopened(GetParam(), path());
    ASSERT_NE(reopened.store, nullptr) << reopened.error.detail.toStdString();
    WBStoreObject* group = reopened.context.objectWithURI(groupURI);
    ASSERT_NE(group, nullptr);
    // Five rows less the one without a filename makes four.
    EXPECT_EQ(group->objectCount(QStringLiteral("items")), int(table.size()) - 1);
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(i);
        WBStoreObject* item = reopened.context.objectWithURI(uris[int(i)]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->objectID().uriString(), uris[int(i)]);
        const Values& expected = table[i];
        // A missing value must come back as missing and not as 0 or an empty string. The type is
        // compared as well, because QVariant's == converts between numbers: an int 9 equals a
        // qint64 9.
        auto same = [](const QVariant& actual, const QVariant& wanted, int type) {
            if (!wanted.isValid())
                return !actual.isValid();
            return actual.isValid() && actual.typeId() == type && actual == wanted;
        };
        EXPECT_TRUE(
            same(item->value(QStringLiteral("filename")), expected.filename, QMetaType::QString))
            << item->value(QStringLiteral("filename")).toString().toStdString();
        EXPECT_TRUE(same(item->value(QStringLiteral("count")), expected.count, QMetaType::Int));
        EXPECT_TRUE(same(item->value(QStringLiteral("big")), expected.big, QMetaType::LongLong));
        EXPECT_TRUE(same(item->value(QStringLiteral("ratio")), expected.ratio, QMetaType::Double));
        EXPECT_TRUE(
            same(item->value(QStringLiteral("deleted")), expected.deleted, QMetaType::Bool));
        EXPECT_TRUE(same(item->value(QStringLiteral("date")), expected.date, QMetaType::QDateTime));
        EXPECT_TRUE(
            same(item->value(QStringLiteral("data")), expected.data, QMetaType::QByteArray));
        // Comparing pointers is enough, because a context hands out one object for each stored
        // one.
        EXPECT_EQ(item->object(QStringLiteral("group")),
                  expected.filename.isValid() ? group : nullptr);
    }
    // New objects never reuse a key.
    WBStoreObject* fresh = reopened.context.insertNewObject(QStringLiteral("Item"));
    EXPECT_FALSE(uris.contains(fresh->objectID().uriString()));
}

TEST_P(StoreTypeTest, DefaultsApplyToNewObjects)
{
    Stack stack(GetParam(), path());
    WBStoreObject* item = stack.context.insertNewObject(QStringLiteral("Item"));
    // The values 7 and false come from the test model. The filename has no default there and stays
    // invalid.
    EXPECT_EQ(item->value(QStringLiteral("count")), QVariant(7));
    EXPECT_EQ(item->value(QStringLiteral("deleted")), QVariant(false));
    EXPECT_FALSE(item->value(QStringLiteral("filename")).isValid());
    EXPECT_TRUE(item->objectID().uriString().startsWith(
        QStringLiteral("x-warblet-store://%1/Item/p").arg(stack.store->identifier())));
}

TEST_P(StoreTypeTest, DamagedFileFailsAndIsNeverWritten)
{
    // The length is given because the text contains a zero byte, at which a C string would end. 22
    // bytes repeated 300 times make 6600, well past the 100 bytes of an SQLite header.
    const QByteArray garbage = QByteArray("not a store at all \x00\x01\x02", 22).repeated(300);
    writeAll(path(), garbage);
    {
        Stack stack(GetParam(), path());
        EXPECT_EQ(stack.store, nullptr);
        EXPECT_FALSE(stack.error.description.isEmpty());
        EXPECT_EQ(stack.error.code, WBStoreErrorCode::WrongFormat);
        // Without a store there is nowhere to put an object, so the insert returns null and leaves
        // no change behind. The save below then has nothing to write and succeeds.
        EXPECT_EQ(stack.context.insertNewObject(QStringLiteral("Item")), nullptr);
        WBStoreError error;
        EXPECT_TRUE(stack.fetch(QStringLiteral("Item")).isEmpty());
        EXPECT_TRUE(stack.context.save(&error));
    }
    // The file must still have the same bytes after the failed open, the insert and the save, so
    // that a damaged store can still be recovered by other means.
    EXPECT_EQ(readAll(path()), garbage);
}

TEST_P(StoreTypeTest, FetchesSeeUnsavedChanges)
{
    QString keptURI, goneURI;
    {
        Stack stack(GetParam(), path());
        for (const char* name : {"kept", "gone", "flagged", "renamed"}) {
            WBStoreObject* item = stack.context.insertNewObject(QStringLiteral("Item"));
            item->setValue(QStringLiteral("filename"), QString::fromLatin1(name));
        }
        ASSERT_TRUE(stack.context.save());
    }
    Stack stack(GetParam(), path());
    // Returns null unless exactly one item has the name, so a duplicate shows up as well as a
    // missing item.
    auto named = [&](const QString& name) {
        const auto found = stack.fetch(QStringLiteral("Item"),
                                       WBPredicate::keyEquals(QStringLiteral("filename"), name));
        return found.size() == 1 ? found.first() : nullptr;
    };
    // From here on there is one unsaved change of each kind: a deletion, a set flag, a new name
    // and an insertion. The file still holds the four items as they were saved.
    stack.context.deleteObject(named(QStringLiteral("gone")));
    named(QStringLiteral("flagged"))->setValue(QStringLiteral("deleted"), true);
    named(QStringLiteral("renamed"))
        ->setValue(QStringLiteral("filename"), QStringLiteral("new name"));
    stack.context.insertNewObject(QStringLiteral("Item"))
        ->setValue(QStringLiteral("filename"), QStringLiteral("inserted"));
    // Of the four saved items the deleted one and the flagged one drop out and the inserted one
    // joins, which leaves three.
    const auto live = stack.context.executeFetchRequest(
        *stack.coordinator.managedObjectModel()->fetchRequestTemplate(QStringLiteral("liveItems")));
    QStringList names;
    for (WBStoreObject* item : live)
        names << item->value(QStringLiteral("filename")).toString();
    // Sorted so that the comparison does not depend on the order of the fetch.
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("inserted"), QStringLiteral("kept"),
                                  QStringLiteral("new name")}));
    EXPECT_EQ(named(QStringLiteral("gone")), nullptr);
    // The file still has this item under its old name, so a fetch that asked only the file would
    // find it.
    EXPECT_EQ(named(QStringLiteral("renamed")), nullptr);
    EXPECT_NE(named(QStringLiteral("new name")), nullptr);
    // The "deleted" attribute is ordinary data: the flagged item is missing from liveItems but is
    // still found by its name.
    EXPECT_NE(named(QStringLiteral("flagged")), nullptr);
}

TEST(StoreTest, FetchSortsAndLimits)
{
    QTemporaryDir dir;
    Stack stack(WBStoreType::SQLite, dir.filePath(QStringLiteral("s.dat")));
    // The filename is count * 10 plus the number of items so far, the new one included, which
    // gives 31, 12, 23 and 14 in this order.
    for (int count : {3, 1, 2, 1}) {
        WBStoreObject* item = stack.context.insertNewObject(QStringLiteral("Item"));
        item->setValue(QStringLiteral("count"), count);
        item->setValue(
            QStringLiteral("filename"),
            QString::number(count * 10 + int(stack.fetch(QStringLiteral("Item")).size())));
    }
    // Highest count first, then filename: 31, 23, 12, 14. The limit of 3 cuts off 14, which shows
    // that it applies after the sorting.
    WBFetchRequest request{QStringLiteral("Item"),
                           {},
                           {{QStringLiteral("count"), false}, {QStringLiteral("filename"), true}},
                           3};
    QStringList names;
    for (WBStoreObject* item : stack.context.executeFetchRequest(request))
        names << item->value(QStringLiteral("filename")).toString();
    EXPECT_EQ(names,
              QStringList({QStringLiteral("31"), QStringLiteral("23"), QStringLiteral("12")}));
}

TEST(StoreTest, CommitEditingAsksEveryLiveEditor)
{
    QTemporaryDir dir;
    Stack stack(WBStoreType::XML, dir.filePath(QStringLiteral("s.xml")));
    // With no editor registered there is nobody to refuse.
    EXPECT_TRUE(stack.context.commitEditing());
    bool refuse = true;
    auto editor = std::make_unique<QObject>();
    stack.context.addEditor(editor.get(), [&] { return !refuse; });
    EXPECT_FALSE(stack.context.commitEditing());
    refuse = false;
    EXPECT_TRUE(stack.context.commitEditing());
    refuse = true;
    // The callback would refuse again, but its editor is gone, so it no longer has a say.
    editor.reset();
    EXPECT_TRUE(stack.context.commitEditing());
}

TEST(StoreTest, TemplatesAreCopies)
{
    auto model = WBMakeTestModel();
    EXPECT_FALSE(model->fetchRequestTemplate(QStringLiteral("noSuchTemplate")).has_value());
    auto copy = model->fetchRequestTemplate(QStringLiteral("liveItems"));
    ASSERT_TRUE(copy.has_value());
    // Changes only the copy. The model, asked again below, must still give the entity and limit it
    // was built with.
    copy->entityName = QStringLiteral("Group");
    copy->fetchLimit = 1;
    EXPECT_EQ(model->fetchRequestTemplate(QStringLiteral("liveItems"))->entityName,
              QStringLiteral("Item"));
    EXPECT_EQ(model->fetchRequestTemplate(QStringLiteral("liveItems"))->fetchLimit, 0);
}

TEST(StoreTest, InversesStayInStepAndDeleteNullifies)
{
    QTemporaryDir dir;
    Stack stack(WBStoreType::SQLite, dir.filePath(QStringLiteral("s.dat")));
    WBStoreObject* a = stack.context.insertNewObject(QStringLiteral("Group"));
    WBStoreObject* b = stack.context.insertNewObject(QStringLiteral("Group"));
    WBStoreObject* item = stack.context.insertNewObject(QStringLiteral("Item"));
    // Only the group's side is set here, and the item's side has to follow. The next step goes the
    // other way: setting the item's group must take it out of a and put it into b.
    a->addObject(QStringLiteral("items"), item);
    EXPECT_EQ(item->object(QStringLiteral("group")), a);
    item->setObject(QStringLiteral("group"), b);
    EXPECT_EQ(a->objectCount(QStringLiteral("items")), 0);
    EXPECT_EQ(b->objects(QStringLiteral("items")), QList<WBStoreObject*>{item});
    // Intersecting with an empty list removes every member, and the item loses its group.
    b->intersectObjects(QStringLiteral("items"), {});
    EXPECT_EQ(item->object(QStringLiteral("group")), nullptr);
    // The item joins b again and is saved there, so the deletion below has a stored link to clear
    // as well as one in memory.
    b->addObjects(QStringLiteral("items"), {item});
    ASSERT_TRUE(stack.context.save());
    stack.context.deleteObject(b);
    EXPECT_EQ(item->object(QStringLiteral("group")), nullptr);
    // Deleting the group clears the link but does not delete its items.
    EXPECT_FALSE(item->isDeleted());
    ASSERT_TRUE(stack.context.save());
    Stack reopened(WBStoreType::SQLite, dir.filePath(QStringLiteral("s.dat")));
    // Only a is left, and the item survives without a group.
    EXPECT_EQ(reopened.fetch(QStringLiteral("Group")).size(), 1);
    ASSERT_EQ(reopened.fetch(QStringLiteral("Item")).size(), 1);
    EXPECT_EQ(reopened.fetch(QStringLiteral("Item")).first()->object(QStringLiteral("group")),
              nullptr);
}

TEST(StoreTest, ObjectsAreUniqued)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.dat"));
    {
        Stack stack(WBStoreType::SQLite, path);
        stack.context.insertNewObject(QStringLiteral("Item"));
        ASSERT_TRUE(stack.context.save());
    }
    // A new context has no objects in memory yet, so the first fetch has to create the object from
    // the file, and later lookups must return that same pointer.
    Stack stack(WBStoreType::SQLite, path);
    // value(0) gives null for an empty list, where first() must not be called, so the assertion
    // below can report it.
    WBStoreObject* first = stack.fetch(QStringLiteral("Item")).value(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(stack.fetch(QStringLiteral("Item")).value(0), first);
    EXPECT_EQ(stack.context.objectWithURI(first->objectID().uriString()), first);
    // Text that does not name an object gives null.
    EXPECT_EQ(stack.context.objectWithURI(QStringLiteral("x-warblet-store://nonsense")), nullptr);
}

TEST(StoreTest, ChangesOfOneEventPassArriveInOneNotification)
{
    QTemporaryDir dir;
    Stack stack(WBStoreType::XML, dir.filePath(QStringLiteral("s.xml")));
    WBStoreObject* kept = stack.context.insertNewObject(QStringLiteral("Item"));
    WBStoreObject* doomed = stack.context.insertNewObject(QStringLiteral("Item"));
    ASSERT_TRUE(stack.context.save());
    // Lets the notification for the setup go out before the observer is added, so that it is not
    // counted below.
    WBRunEventPass();

    QObject receiver;
    std::vector<WBNotification> received;
    WBNotificationCenter::defaultCenter().addObserver(
        &receiver, WBManagedObjectContext::ObjectsDidChangeNotification, &stack.context,
        [&](const WBNotification& notification) { received.push_back(notification); });
    // Reads a list from the newest notification, so at least one must have arrived. A missing key
    // gives an empty list.
    auto set = [&](const char* key) {
        return received.back().userInfo.value(QLatin1String(key)).value<QList<WBStoreObject*>>();
    };

    WBStoreObject* added = stack.context.insertNewObject(QStringLiteral("Item"));
    // Inserted and deleted within the same pass, this object must not appear in any of the three
    // lists.
    WBStoreObject* transient = stack.context.insertNewObject(QStringLiteral("Item"));
    // Two changes to one object put it in the updated list once. The change to the added object
    // below does not put it there at all, since it is already listed as inserted.
    kept->setValue(QStringLiteral("filename"), QStringLiteral("one"));
    kept->setValue(QStringLiteral("filename"), QStringLiteral("two"));
    added->setValue(QStringLiteral("filename"), QStringLiteral("new"));
    stack.context.deleteObject(doomed);
    stack.context.deleteObject(transient);
    // Nothing is sent while the changes are being made. The notification waits for the end of the
    // event pass.
    EXPECT_TRUE(received.empty());
    WBRunEventPass();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(set("inserted"), QList<WBStoreObject*>{added});
    EXPECT_EQ(set("updated"), QList<WBStoreObject*>{kept});
    EXPECT_EQ(set("deleted"), QList<WBStoreObject*>{doomed});
    WBRunEventPass();
    // A pass without changes sends nothing.
    EXPECT_EQ(received.size(), 1u);

    // Undoing the soft change shows up as an update.
    stack.context.undoManager()->undo();
    WBRunEventPass();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_TRUE(set("updated").contains(kept));
    // One undo goes back past both "two" and "one" to no value at all, so the changes of one pass
    // are undone together.
    EXPECT_EQ(kept->value(QStringLiteral("filename")), QVariant());
}

TEST(StoreTest, ObserversHearKeysAndDependentKeys)
{
    QTemporaryDir dir;
    Stack stack(WBStoreType::XML, dir.filePath(QStringLiteral("s.xml")));
    WBStoreObject* item = stack.context.insertNewObject(QStringLiteral("Item"));
    QStringList keys;
    QObject::connect(&stack.context, &WBManagedObjectContext::objectDidChangeValue,
                     [&](WBStoreObject* object, const QString& key) {
                         if (object == item)
                             keys << key;
                     });
    item->setValue(QStringLiteral("filename"), QStringLiteral("x"));
    // Setting an equal value again is not reported, so the list below has one pair of keys and not
    // two.
    item->setValue(QStringLiteral("filename"), QStringLiteral("x"));
    // The label is never set here. It is reported because the model makes it depend on the
    // filename.
    EXPECT_EQ(keys, QStringList({QStringLiteral("filename"), QStringLiteral("label")}));
}

TEST(StoreTest, SQLiteSavesInOneTransactionWithARollbackJournal)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.dat"));
    Stack stack(WBStoreType::SQLite, path);
    ASSERT_NE(stack.store, nullptr);
    WBStoreObject* item = stack.context.insertNewObject(QStringLiteral("Item"));
    ASSERT_TRUE(stack.context.save());

    // A connection of its own, opened directly with SQLite, sees the file as another program
    // would.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // "delete" is the mode in which SQLite removes its rollback journal after each transaction.
    // Write-ahead logging is recorded in the file, so this connection would see it if the store
    // had switched it on.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "delete");
    // SQLite will not close a connection that still has an unfinished statement.
    sqlite3_finalize(statement);
    // While another connection holds the write lock the save fails and nothing is lost.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // One update and one insertion are pending when the save fails, and both must still be there
    // for the second attempt.
    item->setValue(QStringLiteral("filename"), QStringLiteral("later"));
    stack.context.insertNewObject(QStringLiteral("Item"));
    WBStoreError error;
    EXPECT_FALSE(stack.context.save(&error));
    EXPECT_FALSE(error.description.isEmpty());
    EXPECT_TRUE(stack.context.hasChanges());
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(stack.context.save(&error));
    // In this mode the journal exists only during a transaction, so a file left behind would mean
    // an unfinished save.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    Stack reopened(WBStoreType::SQLite, path);
    // The item from the first save and the one whose first save failed.
    EXPECT_EQ(reopened.fetch(QStringLiteral("Item")).size(), 2);
}

// Another program that reads the file for a moment (a backup, an indexer) does not fail a save:
// the save waits for its read to end.
TEST(StoreTest, ASaveWaitsForAReaderOfTheFileToFinish)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.dat"));
    Stack stack(WBStoreType::SQLite, path);
    ASSERT_NE(stack.store, nullptr);
    stack.context.insertNewObject(QStringLiteral("Item"));
    ASSERT_TRUE(stack.context.save());

    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &reader), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT * FROM sqlite_master", -1, &rows, nullptr),
              SQLITE_OK);
    // BEGIN alone takes no lock yet. The step below does, and the lock stays because the statement
    // is neither finished nor reset.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(rows), SQLITE_ROW); // holds the shared lock until the read ends
    // Lets the thread start its 200 milliseconds when the save is about to begin. Counted from the
    // thread's start, the read could be over before the save needed the lock.
    std::promise<void> saving;
    std::thread finishRead([&, started = saving.get_future()]() mutable {
        started.wait();
        // The read goes on for a while after the save began: the save must wait for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // The statement is finished before the COMMIT, so the read is over and the commit gives up
        // the shared lock that kept the save from writing.
        sqlite3_finalize(rows);
        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    });
    stack.context.insertNewObject(QStringLiteral("Item"));
    // Must come before the save, which blocks this thread: signalled afterwards, the reader would
    // not let go while the save waits for it.
    saving.set_value();
    WBStoreError error;
    // Not an ASSERT, which would return before the join, and destroying a thread that has not been
    // joined ends the whole program.
    EXPECT_TRUE(stack.context.save(&error)) << error.description.toStdString();
    finishRead.join();
    // The thread uses this connection, so it is closed only after the join.
    sqlite3_close(reader);
    Stack reopened(WBStoreType::SQLite, path);
    EXPECT_EQ(reopened.fetch(QStringLiteral("Item")).size(), 2);
}

// Column names and declared types of a table, as SQLite reports them, in name order.
std::string tableColumns(const QString& path, const char* table)
{
    sqlite3* database = nullptr;
    QStringList columns;
    if (sqlite3_open(QFile::encodeName(path).constData(), &database) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(database, "SELECT name, type FROM pragma_table_info(?)", -1, &statement,
                           nullptr);
        // SQLITE_STATIC makes SQLite use the caller's text without copying it, so it has to stay
        // valid until the statement is finalized.
        sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC);
        while (sqlite3_step(statement) == SQLITE_ROW)
            columns << QStringLiteral("%1 %2").arg(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))),
                QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))));
        sqlite3_finalize(statement);
    }
    // Also needed when opening failed, since SQLite usually hands out a connection even then. A
    // null pointer is ignored.
    sqlite3_close(database);
    // A column added later stands last in its table, so the order can differ between files with
    // the same columns.
    columns.sort();
    return columns.join(QLatin1String(", ")).toStdString();
}

TEST(StoreTest, AnOlderSQLiteFileGainsTheModelsNewColumnsAndKeepsItsRows)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.dat"));
    const QString older = dir.filePath(QStringLiteral("older.dat"));
    {
        Stack stack(WBStoreType::SQLite, fresh);
        ASSERT_NE(stack.store, nullptr);
        stack.context.insertNewObject(QStringLiteral("Item"))
            ->setValue(QStringLiteral("filename"), QStringLiteral("kept"));
        ASSERT_TRUE(stack.context.save());
    }
    // The first Stack is gone by now, so its connection is closed and the copied file is complete.
    ASSERT_TRUE(QFile::copy(fresh, older));
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(older).constData(), &database), SQLITE_OK);
    // Taking a column away gives the file the shape it would have if it had been made before the
    // model had that attribute.
    ASSERT_EQ(sqlite3_exec(database, "ALTER TABLE \"Item\" DROP COLUMN \"data\"", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(database);
    // Makes sure that the column is really gone, as otherwise the test would pass without showing
    // anything.
    ASSERT_EQ(tableColumns(older, "Item").find("data BLOB"), std::string::npos);

    {
        Stack stack(WBStoreType::SQLite, older);
        ASSERT_NE(stack.store, nullptr);
        const QList<WBStoreObject*> items = stack.fetch(QStringLiteral("Item"));
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items.first()->value(QStringLiteral("filename")).toString(),
                  QStringLiteral("kept"));
        // Writes to the column that was missing, to show that it can be used and not merely that
        // the file opens.
        items.first()->setValue(QStringLiteral("data"), QByteArray("\x00\x01", 2));
        ASSERT_TRUE(stack.context.save());
    }
    // Names and declared types must match those of a file made new, so an upgraded file is no
    // different from a fresh one.
    EXPECT_EQ(tableColumns(older, "Item"), tableColumns(fresh, "Item"));
    Stack reopened(WBStoreType::SQLite, older);
    ASSERT_EQ(reopened.fetch(QStringLiteral("Item")).size(), 1);
    EXPECT_EQ(reopened.fetch(QStringLiteral("Item")).first()->value(QStringLiteral("data")),
              QVariant(QByteArray("\x00\x01", 2)));
}

// A valid XML store file with one item, and that file with more inserted at a place.
struct DeepXMLCase
{
    // Used as the test's name, so it has to consist of letters and digits.
    const char* name;
    const char* before; // the insertion goes before the first occurrence of this
    QByteArray inserted;
};

class DeepXMLStoreTest : public testing::TestWithParam<DeepXMLCase>
{
};

TEST_P(DeepXMLStoreTest, IsDamagedAndLeftAsItIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.xml"));
    {
        // A real store file is written first, so the inserted elements are the one thing wrong
        // with it.
        Stack stack(WBStoreType::XML, path);
        ASSERT_NE(stack.store, nullptr);
        stack.context.insertNewObject(QStringLiteral("Item"))
            ->setValue(QStringLiteral("filename"), QStringLiteral("a"));
        WBStoreError error;
        ASSERT_TRUE(stack.context.save(&error));
    }
    QByteArray damaged = readAll(path);
    const qsizetype at = damaged.indexOf(GetParam().before);
    // Guards the insertion: if the store wrote its file without this tag, there would be no place
    // to insert at.
    ASSERT_GE(at, 0) << damaged.constData();
    damaged.insert(at, GetParam().inserted);
    writeAll(path, damaged);
    {
        Stack stack(WBStoreType::XML, path);
        EXPECT_EQ(stack.store, nullptr);
        EXPECT_EQ(stack.error.code, WBStoreErrorCode::WrongFormat);
        WBStoreError error;
        // A context without a store has nothing to save. It reports success but must not touch the
        // damaged file, which is compared below.
        EXPECT_TRUE(stack.context.save(&error));
    }
    EXPECT_EQ(readAll(path), damaged);
}

// Depth 2 gives "<i><i></i></i>". The result is well formed at any depth, so the reader has to
// refuse it for its structure and not for a syntax error.
QByteArray nestedElements(int depth)
{
    return QByteArray("<i>").repeated(depth) + QByteArray("</i>").repeated(depth);
}

// The two cases with 50000 levels need a refusal by error, where a reader that called itself for
// each level could run out of stack. The two shallow ones show that a single unexpected element
// inside a value or an object is enough.
INSTANTIATE_TEST_SUITE_P(
    Shapes, DeepXMLStoreTest,
    testing::Values(
        DeepXMLCase{"FiftyThousandUnderTheRoot", "</warblet-store>", nestedElements(50000)},
        DeepXMLCase{"FiftyThousandInAValue", "</attribute>", nestedElements(50000)},
        DeepXMLCase{"OneLevelBelowAValue", "</attribute>", nestedElements(1)},
        DeepXMLCase{"OneLevelBelowAnObject", "</object>", "<x>" + nestedElements(1) + "</x>"}),
    [](const testing::TestParamInfo<DeepXMLCase>& info) { return info.param.name; });

TEST(StoreTest, AStoreFileInAMissingFolderFails)
{
    QTemporaryDir dir;
    // "plain" is a file, so nothing can exist below it, whatever rights the user running the tests
    // has.
    writeAll(dir.filePath(QStringLiteral("plain")), "x");
    for (WBStoreType type : {WBStoreType::XML, WBStoreType::SQLite}) {
        Stack stack(type, dir.filePath(QStringLiteral("plain/store")));
        EXPECT_EQ(stack.store, nullptr);
        EXPECT_FALSE(stack.error.description.isEmpty());
        // Differs from the WrongFormat of a damaged file: here there is no file to read.
        EXPECT_EQ(stack.error.code, WBStoreErrorCode::CouldNotOpen);
    }
}

TEST(StoreTest, AStoreWhoseFolderWentFailsItsSaveWithTheSaveCode)
{
    for (WBStoreType type : {WBStoreType::XML, WBStoreType::SQLite}) {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("folder"));
        QDir().mkpath(folder);
        Stack stack(type, folder + QStringLiteral("/store"));
        // The store opens while its folder is still there, so the failure below belongs to the
        // save and not to the opening.
        ASSERT_NE(stack.store, nullptr);
        // Neither a new file (the XML store) nor a journal (SQLite) can be made there now.
        ASSERT_TRUE(QDir(folder).removeRecursively());
        stack.context.insertNewObject(QStringLiteral("Item"));
        WBStoreError error;
        EXPECT_FALSE(stack.context.save(&error));
        // The save has its own code, which tells this failure apart from one while opening.
        EXPECT_EQ(error.code, WBStoreErrorCode::CouldNotSave);
    }
}

} // namespace
