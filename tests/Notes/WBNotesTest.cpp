/*
 * Checks notes and folders as pairs of a stored object and a file or directory: names, moves,
 * deletion, undo and playback must keep both sides in step or change neither. The fixture opens a
 * library in a test home and collects alerts instead of showing them. Tests build objects with
 * makeNote and makeFolder, then call settle so that later changes, undo steps and alerts come from
 * the action under test. Opening the library again with launch shows what really reached the
 * store. Pending events have to run before the undo stack is examined.
 */
#include "WBAlertPresenter.h"
#include "WBFakeAudioBackend.h"
#include "WBFolder.h"
#include "WBManagedObjectContext.h"
#include "WBMovie.h"
#include "WBMovieAdditions.h"
#include "WBNote.h"
#include "WBTestHome.h"
#include "WBTestLibrary.h"
#include "WBTestTakes.h"
#include "WBUndoStack.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

// An ASSERT in a helper leaves just the helper, so the calling test goes on after a failed open.
// The file is closed, and its bytes flushed, when the function returns.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so comparing with non-empty content also checks
// that the file exists.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// No event loop runs under the tests, so queued work waits until this is called. The repeated
// passes give work queued by one pass a chance to run in the next.
void runEventPass()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Holds one open library and its system folder for a test. Pointers to notes and folders belong to
// the library's context and must not be used after launch has replaced it.
class NotesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The callback records the alert and answers 0 at once, so no test waits for a user. It
        // captures this fixture and therefore has to be removed in TearDown.
        WBAlertPresenter::setPresenter([this](const WBAlert& alert) {
            alerts.push_back(alert);
            return 0;
        });
        launch();
    }
    void TearDown() override
    {
        // The library goes first, while the presenter can still record an alert raised during its
        // closing.
        library.reset();
        WBAlertPresenter::setPresenter({});
    }
    // Acts as a restart of the program on the same home. Changes that were not saved are lost, and
    // objects have to be looked up again, by URI or by a fetch. Collected alerts are kept.
    void launch()
    {
        // The old library is closed before the new one is made, so two libraries never have the
        // same store open.
        library.reset();
        library = WBMakeTestLibrary();
        system = WBFolder::newRecordingsFolder(*library);
        ASSERT_NE(system, nullptr);
        runEventPass();
    }
    WBManagedObjectContext* context() { return library->managedObjectContext(); }
    QString notes() const { return library->notesFolder(); }
    // Adds an unsaved note to the folder. The file's content is its own original name, which lets
    // a test recognise the file after a rename or move. Without withFile there is a note with no
    // file behind it. The folder must have a usable path if a file is to be written.
    WBNote* makeNote(WBFolder* folder, const QString& filename, bool withFile = true)
    {
        if (withFile)
            writeAll(folder->path() + QLatin1Char('/') + filename, filename.toUtf8());
        WBNote* note = WBNote::insertedNote(library->managedObjectContext());
        note->setFilename(filename);
        note->setCreationDate(QDateTime::currentDateTimeUtc());
        folder->addNotesObject(note);
        return note;
    }
    // A failed creation is reported here but still returned as null to the caller.
    WBFolder* makeFolder()
    {
        WBFolder* folder = WBFolder::createRootFolder(library->managedObjectContext());
        EXPECT_NE(folder, nullptr);
        return folder;
    }
    // Makes the present state the starting point: saved, with nothing to undo and no alerts. The
    // alerts are cleared last so that those from the save or the event pass are dropped too.
    // Without this step the undo checks would also see the setup's own changes.
    void settle()
    {
        EXPECT_TRUE(library->save());
        library->undoManager()->removeAllActions();
        runEventPass();
        alerts.clear();
    }
    QStringList alertMessages() const
    {
        QStringList messages;
        for (const WBAlert& alert : alerts)
            messages << alert.message;
        return messages;
    }

    // Declared before the library, so the home directory is destroyed after the library that works
    // in it.
    WBTestHome home;
    std::vector<WBAlert> alerts;
    std::unique_ptr<WBLibrary> library;
    WBFolder* system = nullptr;
};

const QString alreadyExists =
    QStringLiteral("A note with the same name already exists in the same folder.");
const QString couldNotRename =
    QStringLiteral("Try using another name, with fewer characters or no punctuation marks.");

TEST_F(NotesTest, TheSystemFolderIsTheNotesFolder)
{
    EXPECT_EQ(system->path(), notes());
    EXPECT_EQ(system->name(), QStringLiteral("New Recordings"));
    EXPECT_TRUE(system->isSystemFolder());
    EXPECT_EQ(system->folderImage(), QStringLiteral("sfolder"));
    EXPECT_EQ(system->parentFolder(), nullptr);
    EXPECT_TRUE(system->isDescendantOfFolder(nullptr));
    // The directory is moved away while the library is open, to make the folder missing without
    // changing the store. It is moved back at the end so that the library finds its files when it
    // closes.
    const QString moved = home.file(QStringLiteral("moved away"));
    ASSERT_TRUE(QDir().rename(notes(), moved));
    EXPECT_TRUE(system->isMissing());
    EXPECT_EQ(system->folderImage(), QStringLiteral("folder_missing"));
    ASSERT_TRUE(QDir().rename(moved, notes()));
}

TEST_F(NotesTest, TheSystemFolderIsNeitherRenamedNorMoved)
{
    WBFolder* folder = makeFolder();
    settle();
    // Its directory is the notes folder, with the open store inside.
    system->setName(QStringLiteral("Elsewhere"));
    // The system folder has no file name of its own; its path is the notes folder itself.
    EXPECT_EQ(system->filename(), QString());
    EXPECT_EQ(system->path(), notes());
    EXPECT_FALSE(system->canBeMovedToFolder(folder));
    EXPECT_FALSE(system->moveToFolder(folder));
    EXPECT_TRUE(QFileInfo::exists(notes() + QStringLiteral("/Warblet Library.dat")));
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("Music/Elsewhere"))));
    // The refusal is silent: no alert, no undo step and no unsaved change.
    EXPECT_TRUE(alerts.empty());
    runEventPass();
    EXPECT_FALSE(library->undoManager()->canUndo());
    EXPECT_FALSE(context()->hasChanges());
}

TEST_F(NotesTest, ANotesMovieIsItsFileOpenedAnew)
{
    // Made without the usual text content, because a real take is written to the path next.
    WBNote* note = makeNote(system, QStringLiteral("Take.mov"), false);
    ASSERT_TRUE(WBWriteTake(note->path(), 1.5));
    WBFakeAudioBackend backend;
    std::unique_ptr<WBMovie> first = note->movie(&backend);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->path(), note->path());
    EXPECT_NEAR(WBMovieAdditions::durationInSeconds(*first), 1.5, 0.06);
    std::unique_ptr<WBMovie> second = note->movie(&backend);
    // The caller owns the movie it gets, and a second call opens the file again instead of sharing
    // the first one.
    EXPECT_NE(second.get(), first.get());
    EXPECT_TRUE(alerts.empty());

    // Gone, not a movie, or without a folder: the reason is shown and there is none.
    WBNote* missing = makeNote(system, QStringLiteral("Gone.mov"), false);
    WBNote* text = makeNote(system, QStringLiteral("Text.mov"));
    WBNote* detached = makeNote(system, QStringLiteral("Detached.mov"));
    // The file exists and the note has a name, but without a folder there is no path to find it
    // by.
    detached->setFolder(nullptr);
    const struct
    {
        WBNote* note;
        QString message;
    } cases[] = {
        {missing, QStringLiteral("The file cannot be read: No such file or directory")},
        {text, QStringLiteral("The file is not a movie Warblet can play: Invalid data found when "
                              "processing input")},
        {detached, QStringLiteral("The note has no folder.")},
    };
    for (const auto& c : cases) {
        alerts.clear();
        EXPECT_EQ(c.note->movie(&backend), nullptr);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].message, c.message);
        EXPECT_TRUE(alerts[0].critical);
    }
    alerts.clear();
    // The title shows the name without its extension: Gone.mov appears as Gone.
    missing->movie(&backend);
    EXPECT_EQ(alerts[0].title, QStringLiteral("The note \"Gone\" cannot be opened."));
}

TEST_F(NotesTest, NewFoldersTakeTheFirstFreeName)
{
    WBFolder* first = makeFolder();
    EXPECT_EQ(first->filename(), QStringLiteral("New Folder"));
    EXPECT_TRUE(QFileInfo(notes() + QStringLiteral("/New Folder")).isDir());
    EXPECT_FALSE(first->isSystemFolder());
    EXPECT_EQ(first->folderImage(), QStringLiteral("folder"));
    // A new folder sorts after the system folder.
    EXPECT_GT(first->sort(), system->sort());
    EXPECT_TRUE(first->isInserted());

    // Taken in the store only (its directory is gone) and on disk only.
    ASSERT_TRUE(QDir(notes()).rmdir(QStringLiteral("New Folder")));
    ASSERT_TRUE(QDir(notes()).mkdir(QStringLiteral("New Folder 2")));
    WBFolder* third = makeFolder();
    EXPECT_EQ(third->filename(), QStringLiteral("New Folder 3"));
    EXPECT_TRUE(first->isMissing());
}

TEST_F(NotesTest, FolderTreeQueries)
{
    WBFolder* top = makeFolder();
    WBFolder* a = makeFolder();
    WBFolder* b = makeFolder();
    a->setSort(2);
    b->setSort(1);
    // The tree is linked once from the child's side and once from the parent's, and both must give
    // the same kind of subfolder.
    a->setParentFolder(top);
    top->addSubFoldersObject(b);
    WBFolder* hidden = makeFolder();
    hidden->setParentFolder(top);
    hidden->setDeleted(true);
    // Ordered by sort, so b with 1 comes before a with 2, though a was made first. The folder
    // marked deleted is left out.
    EXPECT_EQ(top->arrangedSubFolders(), (QList<WBFolder*>{b, a}));
    EXPECT_TRUE(a->isDescendantOfFolder(top));
    // Null stands for the root of the tree, so a folder at any depth descends from it.
    EXPECT_TRUE(a->isDescendantOfFolder(nullptr));
    EXPECT_FALSE(top->isDescendantOfFolder(a));
    EXPECT_EQ(a->path(), top->path() + QStringLiteral("/") + a->filename());

    WBNote* live = makeNote(system, QStringLiteral("live.mov"));
    makeNote(system, QStringLiteral("gone.mov"))->setDeleted(true);
    EXPECT_EQ(system->undeletedNotes(), QList<WBNote*>{live});
}

// One attempt to rename New Folder, with the outcome. A refusal may come with or without an alert,
// so the two flags are separate.
struct FolderRename
{
    const char* name;
    const char* newName;
    const char* otherDirectory; // made beside the folder first, or null
    bool renamed;
    bool alert;
};

class FolderRenameTest : public NotesTest, public testing::WithParamInterface<FolderRename>
{
};

// A name that another directory holds is refused silently, even when it differs from the folder's
// own name just by case. The same change of case succeeds when no other directory has that name. A
// leading dash must be taken as part of the name, not as an option. The last argument turns the
// case name into the test's suffix, so these names may hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderRenameTest,
    testing::Values(FolderRename{"Plain", "Interviews", nullptr, true, false},
                    FolderRename{"Slash", "a/b", nullptr, false, true},
                    FolderRename{"SameName", "New Folder", nullptr, false, false},
                    FolderRename{"EmptyName", "", nullptr, false, false},
                    FolderRename{"OtherDirectory", "Taken", "Taken", false, false},
                    FolderRename{"CaseOfAnotherDirectory", "new folder", "new folder", false,
                                 false},
                    FolderRename{"OwnCase", "NEW FOLDER", nullptr, true, false},
                    FolderRename{"LooksLikeAnOption", "--version", nullptr, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused rename must leave both directories as they were; an accepted one must also survive
// undo and redo.
TEST_P(FolderRenameTest, RenamesTheDirectoryOrNothing)
{
    const FolderRename& c = GetParam();
    WBFolder* folder = makeFolder();
    // A file inside shows that the directory itself was renamed, not replaced by a new empty one.
    makeNote(folder, QStringLiteral("inside.mov"));
    if (c.otherDirectory) {
        ASSERT_TRUE(QDir(notes()).mkdir(QLatin1String(c.otherDirectory)));
        writeAll(notes() + QLatin1Char('/') + QLatin1String(c.otherDirectory) +
                     QStringLiteral("/theirs"),
                 "x");
    }
    settle();
    const QString newName = QString::fromUtf8(c.newName);
    folder->setName(newName);
    EXPECT_EQ(alerts.size(), c.alert ? 1u : 0u);
    if (c.alert) {
        EXPECT_EQ(alertMessages(), QStringList{couldNotRename});
    }
    if (!c.renamed) {
        EXPECT_EQ(folder->filename(), QStringLiteral("New Folder"));
        EXPECT_TRUE(QFileInfo::exists(notes() + QStringLiteral("/New Folder/inside.mov")));
        if (c.otherDirectory) {
            // The other directory still holds its own file alone, so nothing was merged into it.
            EXPECT_EQ(QDir(notes() + QLatin1Char('/') + QLatin1String(c.otherDirectory))
                          .entryList(QDir::Files),
                      QStringList{QStringLiteral("theirs")});
        }
        // Runs pending events first, so that an undo step registered by the refused rename would
        // show up.
        runEventPass();
        EXPECT_FALSE(library->undoManager()->canUndo());
        return;
    }
    EXPECT_EQ(folder->filename(), newName);
    EXPECT_TRUE(
        QFileInfo::exists(notes() + QLatin1Char('/') + newName + QStringLiteral("/inside.mov")));
    EXPECT_FALSE(QFileInfo::exists(notes() + QStringLiteral("/New Folder")));
    EXPECT_FALSE(context()->hasChanges()); // a folder rename is saved at once
    runEventPass();
    EXPECT_EQ(library->undoManager()->undoActionName(), QStringLiteral("Rename Folder"));

    library->undoManager()->undo();
    EXPECT_EQ(folder->filename(), QStringLiteral("New Folder"));
    EXPECT_TRUE(QFileInfo::exists(notes() + QStringLiteral("/New Folder/inside.mov")));
    // Undo saves as well; otherwise the store would still have the new name while the directory
    // has the old one.
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_FALSE(library->undoManager()->canUndo());
    ASSERT_TRUE(library->undoManager()->canRedo());
    library->undoManager()->redo();
    EXPECT_EQ(folder->filename(), newName);
    EXPECT_TRUE(
        QFileInfo::exists(notes() + QLatin1Char('/') + newName + QStringLiteral("/inside.mov")));
    EXPECT_TRUE(alerts.empty());
}

// If the rename waited for a later save, a crash would leave the store pointing at a directory
// that no longer exists.
TEST_F(NotesTest, ARenamedFolderIsStoredBeforeAnyOtherSave)
{
    WBFolder* folder = makeFolder();
    makeNote(folder, QStringLiteral("inside.mov"));
    settle();
    folder->setName(QStringLiteral("Interviews"));
    // Gone without a save of its own, as after a crash.
    launch();
    // Looked up by the new name, since the pointer from before launch is no longer valid. The
    // request is for the Folder entity, which makes the cast below correct.
    const QList<WBStoreObject*> found = context()->executeFetchRequest(
        {QStringLiteral("Folder"),
         WBPredicate::keyEquals(QStringLiteral("filename"), QStringLiteral("Interviews")),
         {},
         0});
    ASSERT_EQ(found.size(), 1);
    auto* stored = static_cast<WBFolder*>(found[0]);
    EXPECT_FALSE(stored->isMissing());
    ASSERT_EQ(stored->notes().size(), 1);
    EXPECT_FALSE(stored->notes()[0]->isMissing());
    EXPECT_EQ(stored->notes()[0]->path(), notes() + QStringLiteral("/Interviews/inside.mov"));
}

// A stored name that would lead out of its directory, from a damaged or foreign library.
struct UnsafeName
{
    const char* name;
    const char* folderFilename; // a user folder's stored name; null: the system folder
    const char* noteFilename;
};

class UnsafeNameTest : public NotesTest, public testing::WithParamInterface<UnsafeName>
{
};

// The names leave the notes folder, stand for a directory, or reach into a subdirectory. Some do
// so through the note's name and some through the folder's. In NoteCutAtNul the text before the
// NUL is just "..", although the full name ends like an ordinary movie.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnsafeNameTest,
    testing::Values(UnsafeName{"NoteUpTwice", nullptr, "../../victim.txt"},
                    UnsafeName{"NoteParent", nullptr, ".."}, UnsafeName{"NoteItself", nullptr, "."},
                    UnsafeName{"NoteEmpty", nullptr, ""},
                    UnsafeName{"NoteInASubdirectory", nullptr, "sub/victim.txt"},
                    UnsafeName{"NoteCutAtNul", nullptr, "..\\0.mov"},
                    UnsafeName{"FolderParent", "..", "victim.txt"},
                    UnsafeName{"FolderUpThrough", "New Folder/../..", "victim.txt"},
                    UnsafeName{"FolderItself", ".", "victim.txt"},
                    UnsafeName{"FolderEmpty", "", "victim.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// A note or folder with such a name has to count as missing, and opening, renaming or moving it
// must do nothing to the files it would reach.
TEST_P(UnsafeNameTest, IsMissingAndNothingOutsideIsTouched)
{
    const UnsafeName& c = GetParam();
    // Made for NoteInASubdirectory, so that its target can exist and the note is missing because
    // of its name, not for want of a file.
    ASSERT_TRUE(QDir().mkpath(notes() + QStringLiteral("/sub")));
    WBFolder* folder = system;
    QString joined = notes();
    if (c.folderFilename) {
        folder = makeFolder();
        // setFilename puts the name into the object directly, as a damaged store would. setName
        // would refuse it or rename the directory.
        folder->setFilename(QString::fromUtf8(c.folderFilename));
        joined += QLatin1Char('/') + folder->filename();
    }
    // A "\\0" in the table stands for a NUL character, where the system's calls would cut the name.
    const QString stored =
        QString::fromUtf8(c.noteFilename).replace(QStringLiteral("\\0"), QChar(u'\0'));
    // No file is written here, because the folder or note may have no usable path. The file is
    // placed at the joined path further down.
    WBNote* note = makeNote(folder, stored, false);
    // Where the names joined as they are would lead: there, a file of the user's must stay.
    joined = QDir::cleanPath(joined + QLatin1Char('/') + stored.left(stored.indexOf(QChar(u'\0'))));
    // Names such as ".." and "." lead to a directory that exists already; there is no file to
    // write, and the listing below guards it.
    const bool victimIsFile = !QFileInfo(joined).isDir();
    if (victimIsFile)
        writeAll(joined, "the user's");
    const QString around = QFileInfo(joined).path();
    WBFolder* other = makeFolder();
    settle();
    // Taken after the last setup step and save, so that a difference at the end comes from the
    // refused operations.
    const QStringList before = QDir(around).entryList(QDir::AllEntries | QDir::Hidden);

    EXPECT_TRUE(note->path().isNull());
    EXPECT_TRUE(note->isMissing());
    EXPECT_EQ(note->stateImage(), QStringLiteral("note_missing"));
    if (c.folderFilename) {
        EXPECT_TRUE(folder->path().isNull());
        EXPECT_TRUE(folder->isMissing());
        EXPECT_EQ(folder->folderImage(), QStringLiteral("folder_missing"));
        EXPECT_FALSE(folder->canBeMovedToFolder(other));
        EXPECT_FALSE(folder->moveToFolder(other));
        // The broken folder can be neither the thing moved nor the destination.
        EXPECT_FALSE(other->canBeMovedToFolder(folder));
        folder->setName(QStringLiteral("Renamed"));
        EXPECT_EQ(folder->filename(), QString::fromUtf8(c.folderFilename));
    }
    EXPECT_FALSE(note->canBeMovedToFolder(other));
    EXPECT_FALSE(note->moveToFolder(other));
    note->setName(QStringLiteral("Renamed"));
    EXPECT_EQ(note->filename(), stored);
    WBFakeAudioBackend backend;
    // Drops alerts from the refused renames, so that exactly one from opening the movie is
    // counted.
    alerts.clear();
    EXPECT_EQ(note->movie(&backend), nullptr);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QStringLiteral("The stored name of the note or of its folder "
                                                "does not name a file inside the notes folder."));

    EXPECT_EQ(note->folder(), folder);
    if (victimIsFile) {
        EXPECT_EQ(readAll(joined), QByteArray("the user's"));
    }
    EXPECT_TRUE(QFileInfo(joined).exists());
    // Hidden entries are compared too, so a leftover temporary file would be noticed.
    EXPECT_EQ(QDir(around).entryList(QDir::AllEntries | QDir::Hidden), before);
    EXPECT_TRUE(QDir(other->path()).isEmpty());
}

TEST_F(NotesTest, NamesThatWouldLeaveTheirFolderAreRefused)
{
    // The note has no extension on purpose. A rename keeps the extension, so with take.mov the
    // name tried would be "...mov" instead of "..".
    WBNote* note = makeNote(system, QStringLiteral("take"));
    WBFolder* folder = makeFolder();
    settle();
    // "." and ".." are taken for a folder, as any name of an existing directory is.
    const struct
    {
        QString name;
        QStringList alerts;
    } cases[] = {
        {QStringLiteral(".."), {couldNotRename}},
        {QStringLiteral("."), {couldNotRename}},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"),
         {couldNotRename, couldNotRename}},
    };
    // The note is tried before the folder, which sets the order of the messages. For "." and ".."
    // the single alert is the note's, as the folder refuses silently; for the name with a NUL both
    // complain.
    for (const auto& c : cases) {
        alerts.clear();
        note->setName(c.name);
        folder->setName(c.name);
        EXPECT_EQ(alertMessages(), c.alerts);
        EXPECT_EQ(readAll(notes() + QStringLiteral("/take")), QByteArray("take"));
        EXPECT_EQ(note->filename(), QStringLiteral("take"));
        EXPECT_EQ(folder->filename(), QStringLiteral("New Folder"));
    }
    EXPECT_TRUE(QFileInfo(notes() + QStringLiteral("/New Folder")).isDir());
}

// One attempt to rename Recording.mov. newName is given without an extension, while
// expectedFilename includes it.
struct NoteRename
{
    const char* name;
    const char* newName;
    const char* otherFile; // made beside the note first, or null
    const char* expectedFilename;
    const char* alert; // "exists", "rename" or null
};

class NoteRenameTest : public NotesTest, public testing::WithParamInterface<NoteRename>
{
};

// Unlike folders, a note may take a name that differs from another file's just by case:
// recording2.mov can stand beside Recording2.mov. An exact match is refused, even if it is a mere
// change of case of the note's own name. Quotes, dollar signs and backticks must reach the file
// system unchanged. In ExtensionKept, ".two" belongs to the new name and .mov is still added.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoteRenameTest,
    testing::Values(NoteRename{"Plain", "Interview", nullptr, "Interview.mov", nullptr},
                    NoteRename{"Slash", "a/b", nullptr, "Recording.mov", "rename"},
                    NoteRename{"SameName", "Recording", nullptr, "Recording.mov", nullptr},
                    NoteRename{"EmptyName", "", nullptr, "Recording.mov", nullptr},
                    NoteRename{"OtherFile", "Taken", "Taken.mov", "Recording.mov", "exists"},
                    NoteRename{"CaseOfAnotherFile", "recording2", "Recording2.mov",
                               "recording2.mov", nullptr},
                    NoteRename{"CaseOnlyOverAnotherFile", "recording", "recording.mov",
                               "Recording.mov", "exists"},
                    NoteRename{"OwnCase", "RECORDING", nullptr, "RECORDING.mov", nullptr},
                    NoteRename{"Quotes", "it's \"$HOME\" `x`; rm", nullptr,
                               "it's \"$HOME\" `x`; rm.mov", nullptr},
                    NoteRename{"LooksLikeAnOption", "-f", nullptr, "-f.mov", nullptr},
                    NoteRename{"ExtensionKept", "take.two", nullptr, "take.two.mov", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(NoteRenameTest, RenamesTheFileOrShowsWhy)
{
    const NoteRename& c = GetParam();
    WBNote* note = makeNote(system, QStringLiteral("Recording.mov"));
    if (c.otherFile)
        writeAll(notes() + QLatin1Char('/') + QLatin1String(c.otherFile), "theirs");
    settle();
    const QString newName = QString::fromUtf8(c.newName);
    note->setName(newName);
    const QString expected = QString::fromUtf8(c.expectedFilename);
    EXPECT_EQ(note->filename(), expected);
    // The content names the original file, so this shows that the note's path leads to its own
    // file and not to the other one, which reads "theirs".
    EXPECT_EQ(readAll(note->path()), QByteArray("Recording.mov"));
    if (c.otherFile) {
        EXPECT_EQ(readAll(notes() + QLatin1Char('/') + QLatin1String(c.otherFile)),
                  QByteArray("theirs"));
    }
    if (!c.alert) {
        EXPECT_TRUE(alerts.empty());
    } else {
        EXPECT_EQ(alertMessages(),
                  QStringList{qstrcmp(c.alert, "exists") == 0 ? alreadyExists : couldNotRename});
        // Stops the test before alerts[0] is read if no alert arrived.
        ASSERT_FALSE(alerts.empty());
        EXPECT_EQ(alerts[0].title, QStringLiteral("The name \"%1\" cannot be used.").arg(newName));
        EXPECT_TRUE(alerts[0].critical);
    }
    EXPECT_FALSE(context()->hasChanges()); // a note rename is saved at once
    runEventPass();
    // An unchanged name, whether refused or the same as before, leaves nothing to undo and ends
    // the case here.
    if (expected == QLatin1String("Recording.mov")) {
        EXPECT_FALSE(library->undoManager()->canUndo());
        return;
    }
    // Just the last extension is removed: take.two.mov has the name take.two.
    EXPECT_EQ(note->name(), QFileInfo(expected).completeBaseName());
    EXPECT_FALSE(QFileInfo::exists(notes() + QStringLiteral("/Recording.mov")));
    EXPECT_EQ(library->undoManager()->undoActionName(), QStringLiteral("Rename Note"));
    // Undo: the file and the name both come back, and the store is saved again.
    library->undoManager()->undo();
    EXPECT_EQ(note->filename(), QStringLiteral("Recording.mov"));
    EXPECT_EQ(readAll(notes() + QStringLiteral("/Recording.mov")), QByteArray("Recording.mov"));
    // Counts the movies to show that undo moved the file back instead of copying it: one, or two
    // with the other file.
    EXPECT_EQ(QDir(notes()).entryList({QStringLiteral("*.mov")}, QDir::Files).size(),
              c.otherFile ? 2 : 1);
    EXPECT_FALSE(context()->hasChanges());
    library->undoManager()->redo();
    EXPECT_EQ(note->filename(), expected);
    EXPECT_EQ(readAll(note->path()), QByteArray("Recording.mov"));
    EXPECT_TRUE(alerts.empty());
}

// The note has no file and the folder loses its directory, so both renames pass the name checks
// and fail at the move itself. The stored names must then stay as they were.
TEST_F(NotesTest, AFailedMoveCommandIsShownAndChangesNothing)
{
    WBNote* note = makeNote(system, QStringLiteral("ghost.mov"), false);
    WBFolder* folder = makeFolder();
    settle();
    ASSERT_TRUE(QDir(notes()).rmdir(QStringLiteral("New Folder")));
    note->setName(QStringLiteral("other"));
    folder->setName(QStringLiteral("Renamed"));
    // Two equal messages, first the note's and then the folder's.
    EXPECT_EQ(alertMessages(), QStringList({couldNotRename, couldNotRename}));
    EXPECT_EQ(note->filename(), QStringLiteral("ghost.mov"));
    EXPECT_EQ(folder->filename(), QStringLiteral("New Folder"));
    EXPECT_TRUE(note->isMissing());
    EXPECT_EQ(note->stateImage(), QStringLiteral("note_missing"));
    runEventPass();
    EXPECT_FALSE(library->undoManager()->canUndo());
}

TEST_F(NotesTest, NotesMoveBetweenFoldersThroughTheFileSystem)
{
    WBNote* note = makeNote(system, QStringLiteral("take.mov"));
    WBFolder* folder = makeFolder();
    WBFolder* blocked = makeFolder();
    // A note marked deleted, with no file on disk, still keeps its name taken in that folder.
    makeNote(blocked, QStringLiteral("take.mov"), false)->setDeleted(true);
    WBFolder* occupied = makeFolder();
    // Here just the disk has the name, with no note for it. The move must still refuse and leave
    // the file's content alone.
    writeAll(occupied->path() + QStringLiteral("/take.mov"), "other");
    settle();

    EXPECT_FALSE(note->canBeMovedToFolder(blocked));
    EXPECT_FALSE(note->moveToFolder(blocked));
    EXPECT_FALSE(note->moveToFolder(occupied));
    EXPECT_EQ(readAll(occupied->path() + QStringLiteral("/take.mov")), QByteArray("other"));
    EXPECT_EQ(note->folder(), system);
    ASSERT_TRUE(note->moveToFolder(folder));
    EXPECT_EQ(note->folder(), folder);
    // Both ends of the relation are checked, then both places on disk.
    EXPECT_TRUE(folder->notes().contains(note));
    EXPECT_FALSE(system->notes().contains(note));
    EXPECT_EQ(readAll(folder->path() + QStringLiteral("/take.mov")), QByteArray("take.mov"));
    EXPECT_FALSE(QFileInfo::exists(notes() + QStringLiteral("/take.mov")));
    EXPECT_TRUE(alerts.empty());
}

TEST_F(NotesTest, FoldersMoveInsideTheTree)
{
    WBFolder* outer = makeFolder();
    WBFolder* inner = makeFolder();
    settle();
    // The folder is already at the root, so there is no move to make. After it has been moved into
    // outer, the same destination is accepted.
    EXPECT_FALSE(inner->canBeMovedToFolder(nullptr));
    ASSERT_TRUE(inner->moveToFolder(outer));
    EXPECT_EQ(inner->parentFolder(), outer);
    // The directory goes along with the stored parent, keeping its name New Folder 2.
    EXPECT_TRUE(QFileInfo(notes() + QStringLiteral("/New Folder/New Folder 2")).isDir());
    EXPECT_FALSE(outer->moveToFolder(inner)); // not into its own subfolder
    EXPECT_EQ(outer->parentFolder(), nullptr);
    ASSERT_TRUE(inner->moveToFolder(nullptr));
    EXPECT_TRUE(QFileInfo(notes() + QStringLiteral("/New Folder 2")).isDir());
}

TEST_F(NotesTest, DeletingAFolderSoftDeletesItsNotesAtTheSave)
{
    WBFolder* folder = makeFolder();
    WBNote* note = makeNote(folder, QStringLiteral("a.mov"));
    settle();
    // Taken after the save and while the note is valid, to find the same note again once launch
    // has replaced the context.
    const QString uri = note->stringFromObjectID();
    context()->deleteObject(folder);
    ASSERT_TRUE(library->save());
    // deleted() is the note's own mark, set when the folder's deletion is saved. The note object
    // stays in the store without a folder, and so without a path or a name.
    EXPECT_TRUE(note->deleted());
    EXPECT_EQ(note->folder(), nullptr);
    EXPECT_TRUE(note->path().isNull());
    EXPECT_TRUE(note->name().isNull());
    // Deleting the folder removes nothing from the disk.
    EXPECT_TRUE(QFileInfo::exists(notes() + QStringLiteral("/New Folder/a.mov")));

    launch();
    auto* read = static_cast<WBNote*>(context()->objectWithURI(uri));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->deleted());
    EXPECT_EQ(read->folder(), nullptr);
    // The template finds the note after a restart, so the mark itself was stored.
    const auto deleted = context()->executeFetchRequest(
        *library->fetchRequestTemplateForName(QStringLiteral("deletedNotes")));
    EXPECT_EQ(deleted, QList<WBStoreObject*>{read});

    // Deleting the system folder makes the save fail with an alert. The count of 1 also shows that
    // deleting the ordinary folder raised none.
    context()->deleteObject(system);
    EXPECT_FALSE(library->save());
    EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(NotesTest, UndoingAFolderDeleteBringsBackItsNotes)
{
    WBFolder* folder = makeFolder();
    WBNote* note = makeNote(folder, QStringLiteral("a.mov"));
    settle();
    WBUndoStack* undo = library->undoManager();
    undo->beginUndoGrouping();
    context()->deleteObject(folder);
    // Carries out the pending deletion while the group is open, so that its undo steps are
    // recorded in this group. After endUndoGrouping they would fall outside it.
    context()->processPendingChanges();
    undo->endUndoGrouping();
    undo->setActionName(QStringLiteral("Delete Folder"));
    ASSERT_TRUE(library->save());
    EXPECT_TRUE(note->deleted());
    runEventPass();
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Delete Folder"));
    undo->undo();
    // isDeleted() tells whether the object itself is deleted from the context; deleted() on the
    // note is the stored mark. One undo has to reverse both and restore the link between them.
    EXPECT_FALSE(folder->isDeleted());
    EXPECT_FALSE(note->deleted());
    EXPECT_EQ(note->folder(), folder);
    EXPECT_EQ(folder->undeletedNotes(), QList<WBNote*>{note});
    // The undo is saved and read back after a restart, as the deletion had already reached the
    // store.
    ASSERT_TRUE(library->save());
    const QString uri = note->stringFromObjectID();
    launch();
    auto* read = static_cast<WBNote*>(context()->objectWithURI(uri));
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->deleted());
    ASSERT_NE(read->folder(), nullptr);
    EXPECT_EQ(read->folder()->filename(), QStringLiteral("New Folder"));
}

TEST_F(NotesTest, NoteStateStaysOutOfTheStoreAndTheUndoStack)
{
    WBNote* note = makeNote(system, QStringLiteral("a.mov"));
    settle();
    QStringList keys;
    // Records the changed keys of this note alone, in order. The connection ends with the context
    // when launch replaces it.
    QObject::connect(context(), &WBManagedObjectContext::objectDidChangeValue,
                     [&](WBStoreObject* object, const QString& key) {
                         if (object == note)
                             keys << key;
                     });
    EXPECT_EQ(note->stateImage(), QString());
    note->setState(WBNote::Playing);
    EXPECT_EQ(note->stateImage(), QStringLiteral("note_playing"));
    note->setState(WBNote::Loaded);
    EXPECT_EQ(note->stateImage(), QStringLiteral("note_loaded"));
    // A change of state announces two keys, because the image is derived from it and views showing
    // the image must update as well.
    EXPECT_EQ(keys, QStringList({QStringLiteral("state"), QStringLiteral("stateImage"),
                                 QStringLiteral("state"), QStringLiteral("stateImage")}));
    EXPECT_FALSE(context()->hasChanges());
    runEventPass();
    EXPECT_FALSE(library->undoManager()->canUndo());
    // Refreshing the object discards its state and returns it to Idle; a restart does the same.
    context()->refreshObject(note);
    EXPECT_EQ(note->state(), WBNote::Idle);
    note->setState(WBNote::Playing);
    const QString uri = note->stringFromObjectID();
    launch();
    EXPECT_EQ(static_cast<WBNote*>(context()->objectWithURI(uri))->state(), WBNote::Idle);
}

TEST_F(NotesTest, FetchingOneFoldersLiveNotesSortedNewestFirst)
{
    WBFolder* folder = makeFolder();
    QList<WBNote*> made;
    for (int i = 0; i < 4; ++i) {
        WBNote* note = makeNote(folder, QStringLiteral("n%1.mov").arg(i));
        // Replaces the current time set by makeNote, which could be equal for notes made in quick
        // succession and leave their order open.
        note->setCreationDate(QDateTime::fromSecsSinceEpoch(1000 + i, Qt::UTC));
        made << note;
    }
    made[2]->setDeleted(true);
    makeNote(system, QStringLiteral("elsewhere.mov"));
    // A copy of the library's template, so narrowing it to one folder leaves the template as it
    // is.
    WBFetchRequest request =
        *library->fetchRequestTemplateForName(QStringLiteral("nonDeletedNotes"));
    request.predicate =
        request.predicate && WBPredicate::keyIsObject(QStringLiteral("folder"), folder);
    // false asks for descending order, the newest first.
    request.sortDescriptors = {{QStringLiteral("creationDate"), false}};
    const auto found = context()->executeFetchRequest(request);
    // The dates run from 1000 to 1003 s, so the order is made[3], made[1], made[0]. made[2] is
    // marked deleted, and the note in the system folder fails the folder condition.
    EXPECT_EQ(found, (QList<WBStoreObject*>{made[3], made[1], made[0]}));
}

} // namespace
