/*
 * Runs a library against real store files in a throwaway home folder and checks what lands on
 * disk, which alerts are raised and what survives a restart. Each test prepares files first, then
 * calls launch(), which builds a library over whatever the home folder holds. Calling launch()
 * again in the same test stands for quitting and starting anew: unsaved changes and old object
 * pointers are gone, and only the files carry over. The fixture collects alerts in a list instead
 * of showing them, so tests can count them.
 */
#include "WBAlertPresenter.h"
#include "WBFolder.h"
#include "WBManagedObject.h"
#include "WBManagedObjectContext.h"
#include "WBNote.h"
#include "WBPersistentStore.h"
#include "WBPersistentStoreCoordinator.h"
#include "WBTestHome.h"
#include "WBTestLibrary.h"
#include "WBUndoStack.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A file that can't be opened reads as empty, so comparing two results proves nothing unless the
// file is known to exist.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void, and a failure leaves only this helper; the calling
// test runs on. The bytes are flushed when the file object goes out of scope.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Several rounds, so that work posted while one round runs gets its turn in a later one.
void runEventPass()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class LibraryStoreTest : public testing::Test
{
protected:
    // The presenter captures this fixture, and it answers each alert with 0 at once, so no test
    // waits for a user. alertsOnMainThread turns false at the first alert from another thread and
    // stays so.
    void SetUp() override
    {
        WBAlertPresenter::setPresenter([this](const WBAlert& alert) {
            alerts.push_back(alert);
            alertsOnMainThread = alertsOnMainThread && QThread::currentThread() == qApp->thread();
            return 0;
        });
    }
    // The library goes first, so an alert raised while it closes still reaches the list; only then
    // is the presenter that points at this fixture removed.
    void TearDown() override
    {
        library.reset();
        WBAlertPresenter::setPresenter({});
    }
    QString mainStore() const
    {
        return home.file(QStringLiteral(".local/share/Warblet/Warblet.xml"));
    }
    QString notesFolder() const { return home.file(QStringLiteral("Music/Warblet")); }
    QString notesStore() const { return notesFolder() + QStringLiteral("/Warblet Library.dat"); }
    // Returns a pointer the fixture still owns; the next launch() or TearDown makes it dangle,
    // along with the objects fetched through it.
    WBLibrary* launch()
    {
        // The old library must be gone before the new one is made, or two would have the same
        // files open at once.
        library.reset();
        library = WBMakeTestLibrary();
        if (openAhead)
            library->openStoresAhead();
        // Asking for the context is what brings the stores up, so alerts about them have been
        // collected by the time this returns.
        library->managedObjectContext();
        return library.get();
    }
    int folderCount()
    {
        return int(library->managedObjectContext()
                       ->executeFetchRequest({QStringLiteral("Folder"), {}, {}, 0})
                       .size());
    }

    WBTestHome home;
    std::vector<WBAlert> alerts;
    bool alertsOnMainThread = true;
    // Whether the stores are opened on another thread ahead of the first request, as at launch.
    bool openAhead = false;
    // Declared after home and alerts, so it is destroyed before them.
    std::unique_ptr<WBLibrary> library;
};

TEST_F(LibraryStoreTest, FirstLaunchMakesBothFoldersBothStoresAndTheSystemFolder)
{
    // Shows that the folders found later were made by the launch and weren't there before.
    ASSERT_FALSE(QFileInfo::exists(home.file(QStringLiteral("Music"))));
    launch();
    WBFolder* folder = WBFolder::newRecordingsFolder(*library);
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(QFileInfo(library->applicationSupportFolder()).isDir());
    EXPECT_TRUE(QFileInfo(notesFolder()).isDir());
    EXPECT_TRUE(QFileInfo(mainStore()).isFile());
    EXPECT_TRUE(QFileInfo(notesStore()).isFile());
    EXPECT_EQ(folder->filename(), QString());
    // An empty and a null QString compare equal, so the line above can't tell a stored empty name
    // from none; a valid value shows that one was set.
    EXPECT_TRUE(folder->value(QStringLiteral("filename")).isValid());
    EXPECT_EQ(folder->type(), QStringLiteral("newRecordings"));
    EXPECT_FALSE(library->managedObjectContext()->hasChanges());
    EXPECT_FALSE(library->undoManager()->canUndo());
    // Undo must stay empty after the event loop has run too, in case a registration arrives late.
    runEventPass();
    EXPECT_FALSE(library->undoManager()->canUndo());
    EXPECT_EQ(library->notesPersistentStore(), folder->persistentStore());

    // Taken after the first request has made the folder: the second request must return the same
    // object and leave both files byte for byte as they were.
    const QByteArray notesBytes = readAll(notesStore());
    const QByteArray mainBytes = readAll(mainStore());
    EXPECT_EQ(WBFolder::newRecordingsFolder(*library), folder);
    EXPECT_FALSE(library->managedObjectContext()->hasChanges());
    EXPECT_EQ(readAll(notesStore()), notesBytes);
    EXPECT_EQ(readAll(mainStore()), mainBytes);

    // Only the URI text outlives the launch below, which destroys the folder object.
    const QString uri = folder->stringFromObjectID();
    launch();
    EXPECT_EQ(folderCount(), 1);
    WBFolder* again = WBFolder::newRecordingsFolder(*library);
    EXPECT_EQ(again->stringFromObjectID(), uri);
    EXPECT_EQ(library->managedObjectContext()->objectWithURI(uri), again);
}

TEST_F(LibraryStoreTest, TemplatesAreLookedUpByName)
{
    launch();
    EXPECT_FALSE(library->fetchRequestTemplateForName(QStringLiteral("noSuchTemplate")));
    for (const char* name :
         {"newRecordingsFolder", "nonSystemFolders", "deletedReminders", "nonDeletedReminders",
          "deletedNotes", "nonDeletedNotes", "activeActions"})
        EXPECT_TRUE(library->fetchRequestTemplateForName(QLatin1String(name))) << name;
    // Blanking the predicate must touch this copy alone. If the library handed out its own
    // template, the next lookup would match every folder, the system one included.
    auto copy = library->fetchRequestTemplateForName(QStringLiteral("nonSystemFolders"));
    copy->predicate = WBPredicate();
    WBFolder* system = WBFolder::newRecordingsFolder(*library);
    const auto found = library->managedObjectContext()->executeFetchRequest(
        *library->fetchRequestTemplateForName(QStringLiteral("nonSystemFolders")));
    EXPECT_FALSE(found.contains(system));
}

TEST_F(LibraryStoreTest, ActionsAndRemindersHaveTheirAttributesAndDefaults)
{
    launch();
    WBManagedObjectContext* context = library->managedObjectContext();
    WBStoreObject* action = context->insertNewObject(QStringLiteral("Action"));
    WBStoreObject* reminder = context->insertNewObject(QStringLiteral("Reminder"));
    ASSERT_NE(action, nullptr);
    ASSERT_NE(reminder, nullptr);
    EXPECT_EQ(action->persistentStore()->path(), mainStore());
    EXPECT_EQ(action->value(QStringLiteral("handler")),
              QVariant(QStringLiteral("WBAppleScriptActionHandler")));
    EXPECT_EQ(action->value(QStringLiteral("system")), QVariant(false));
    EXPECT_EQ(reminder->value(QStringLiteral("deleted")), QVariant(false));
    EXPECT_EQ(reminder->value(QStringLiteral("recurDays")), QVariant(0));
    action->setValue(QStringLiteral("name"), QStringLiteral("Mail"));
    action->setValue(QStringLiteral("active"), true);
    // The explicit length keeps both bytes: without it the leading zero byte would end the array
    // at length 0.
    action->setValue(QStringLiteral("alias"), QByteArray("\x00\xff", 2));
    reminder->setValue(QStringLiteral("scheduledDate"), QDateTime::currentDateTimeUtc());
    const QString uri = static_cast<WBManagedObject*>(action)->stringFromObjectID();
    EXPECT_TRUE(uri.startsWith(QStringLiteral("x-warblet-store://")));
    ASSERT_TRUE(library->save());

    // Reading back through a new library proves that the values came from the file, not from
    // objects still in memory.
    launch();
    WBStoreObject* read = library->managedObjectContext()->objectWithURI(uri);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->value(QStringLiteral("alias")), QVariant(QByteArray("\x00\xff", 2)));
    const auto active = library->managedObjectContext()->executeFetchRequest(
        *library->fetchRequestTemplateForName(QStringLiteral("activeActions")));
    EXPECT_EQ(active, QList<WBStoreObject*>{read});
}

TEST_F(LibraryStoreTest, AFailedSaveIsPresentedAndKeepsTheChanges)
{
    launch();
    WBFolder* system = WBFolder::newRecordingsFolder(*library);
    // Deleting the system folder is what makes the save below fail.
    library->managedObjectContext()->deleteObject(system);
    EXPECT_FALSE(library->save());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_FALSE(alerts[0].title.isEmpty());
    EXPECT_TRUE(library->managedObjectContext()->hasChanges());
    // Drops the pending deletion with its context; the folder still being there shows that the
    // failed save wrote nothing of it.
    launch();
    EXPECT_EQ(folderCount(), 1);
}

// One case of the damaged store test: which store holds garbage, with false meaning the notes
// store, and whether the stores are opened ahead.
struct Damage
{
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    bool mainStoreDamaged;
    bool openAhead;
};

class DamagedStoreTest : public LibraryStoreTest, public testing::WithParamInterface<Damage>
{
};

INSTANTIATE_TEST_SUITE_P(EachStore, DamagedStoreTest,
                         testing::Values(Damage{"MainStore", true, false},
                                         Damage{"NotesStore", false, false},
                                         Damage{"MainStoreOpenedAhead", true, true},
                                         Damage{"NotesStoreOpenedAhead", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(DamagedStoreTest, GarbageIsPresentedLeftAloneAndTheOtherStoreWorks)
{
    const QString damaged = GetParam().mainStoreDamaged ? mainStore() : notesStore();
    // It begins like XML and mentions the SQLite header text, yet is neither: a real SQLite file
    // has that text at its very start.
    static const char bytes[] = "<?xml garbage \x01\x02\x03 SQLite format 3";
    // The size leaves out the closing zero byte: 33 bytes repeated 100 times give 3300.
    const QByteArray garbage = QByteArray(bytes, sizeof bytes - 1).repeated(100);
    writeAll(damaged, garbage);
    openAhead = GetParam().openAhead;
    launch();
    ASSERT_EQ(alerts.size(), 1u);
    // Matters most in the cases that open ahead, where the failure is met on another thread but
    // must be presented on this one.
    EXPECT_TRUE(alertsOnMainThread);
    EXPECT_TRUE(alerts[0].title.contains(QFileInfo(damaged).fileName()))
        << alerts[0].title.toStdString();
    EXPECT_TRUE(alerts[0].critical);

    WBManagedObjectContext* context = library->managedObjectContext();
    if (GetParam().mainStoreDamaged) {
        // Actions live in the main store, so there is nowhere to put one, while folders still work
        // from the notes store.
        EXPECT_EQ(context->insertNewObject(QStringLiteral("Action")), nullptr);
        ASSERT_NE(WBFolder::newRecordingsFolder(*library), nullptr);
    } else {
        EXPECT_EQ(library->notesPersistentStore(), nullptr);
        EXPECT_EQ(WBFolder::newRecordingsFolder(*library), nullptr);
        EXPECT_EQ(WBFolder::insertedFolder(library->managedObjectContext()), nullptr);
        WBStoreObject* action = context->insertNewObject(QStringLiteral("Action"));
        ASSERT_NE(action, nullptr);
        action->setValue(QStringLiteral("name"), QStringLiteral("kept"));
    }
    // A missing store must not fail the save of the other one, nor raise a second alert.
    EXPECT_TRUE(library->save());
    EXPECT_EQ(alerts.size(), 1u);
    // Close everything before comparing, so that writes made on closing would show as well.
    library.reset();
    EXPECT_EQ(readAll(damaged), garbage);
    // SQLite keeps its rollback journal beside the database under this suffix; one left here would
    // mean a write had been started.
    EXPECT_FALSE(QFileInfo::exists(damaged + QStringLiteral("-journal")));

    // The damage is reported once per launch, hence two alerts now, and the object saved in the
    // working store is read back.
    launch();
    EXPECT_EQ(alerts.size(), 2u);
    const QString working =
        GetParam().mainStoreDamaged ? QStringLiteral("Folder") : QStringLiteral("Action");
    EXPECT_EQ(library->managedObjectContext()->executeFetchRequest({working, {}, {}, 0}).size(), 1);
}

TEST_F(LibraryStoreTest, APlainFileWhereTheNotesFolderGoesFailsTheNotesStore)
{
    // Also makes the parent folder, so the plain file is the only thing in the way of the notes
    // folder.
    writeAll(notesFolder(), "just a file");
    launch();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(library->notesPersistentStore(), nullptr);
    EXPECT_EQ(WBFolder::newRecordingsFolder(*library), nullptr);
    EXPECT_TRUE(QFileInfo(mainStore()).isFile());
    EXPECT_EQ(readAll(notesFolder()), QByteArray("just a file"));
}

TEST_F(LibraryStoreTest, ANotesFolderLinkedElsewhereIsUsedAtItsTarget)
{
    const QString target = home.file(QStringLiteral("elsewhere/Library"));
    ASSERT_TRUE(QDir().mkpath(target));
    // Linking doesn't create parent folders, so this one has to exist first.
    ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("Music"))));
    ASSERT_TRUE(QFile::link(target, notesFolder()));
    launch();
    EXPECT_TRUE(alerts.empty());
    // Resolved only after the target exists, since a missing path gives an empty result. It also
    // resolves links further up the path, which the plain target string might contain.
    const QString canonicalTarget = QFileInfo(target).canonicalFilePath();
    EXPECT_EQ(library->notesFolder(), canonicalTarget);
    WBFolder* folder = WBFolder::newRecordingsFolder(*library);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->path(), canonicalTarget);
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/Warblet Library.dat")).isFile());
    EXPECT_TRUE(QFileInfo(notesFolder()).isSymLink());

    writeAll(target + QStringLiteral("/take.mov"), "audio");
    WBNote* note = WBNote::insertedNote(library->managedObjectContext());
    // The filename is relative to the folder, so the note joins its folder before setName renames
    // take.mov to renamed.mov on disk.
    note->setFilename(QStringLiteral("take.mov"));
    folder->addNotesObject(note);
    note->setName(QStringLiteral("renamed"));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/renamed.mov")));
    // The rename has been saved already, without a call to save(), so the relaunch below finds the
    // new name.
    EXPECT_FALSE(library->managedObjectContext()->hasChanges());

    launch();
    const auto notes = WBFolder::newRecordingsFolder(*library)->notes();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0]->path(), canonicalTarget + QStringLiteral("/renamed.mov"));
    EXPECT_FALSE(notes[0]->isMissing());
}

} // namespace
