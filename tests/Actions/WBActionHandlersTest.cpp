// The handler registry, the free-name and playlist-name rules, and each handler on a real take.

#include "WBActionsFixture.h"
#include "WBFolder.h"
#include "WBFreeName.h"
#include "WBMusicLibrary.h"
#include "WBNote.h"
#include "WBPaletteContrast.h"
#include "WBProgrammingError.h"
#include "WBUndoStack.h"
#include "WBiTunesActionHandler.h"
#include "WBiTunesSheetController.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

namespace {

// Keeps the order of the list, so a comparison with the result also checks the order of
// registration.
QStringList classNames(const QList<const WBActionHandlerClass*>& classes)
{
    QStringList names;
    for (const WBActionHandlerClass* handlerClass : classes)
        names.append(handlerClass->className);
    return names;
}

// Sorted by name, which puts "Recording 2.mov" before "Recording.mov", because a space sorts
// before a dot.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QStringList movies(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.mov")}, QDir::Files, QDir::Name);
}

// Reads the filenames from the database file through a connection of its own, so a test sees what
// was really saved and not what the library holds in memory. An open that fails returns a marker
// entry, which then shows up in the failed comparison.
QStringList noteFilenamesInStore(const QString& path)
{
    QStringList names;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and that handle has to be closed
        // as well.
        sqlite3_close(db);
        return {QStringLiteral("cannot open")};
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT filename FROM \"Note\" ORDER BY Z_PK", -1, &statement,
                           nullptr) == SQLITE_OK) {
        // The text SQLite returns is valid until the next step, so each row is copied into a
        // QString at once. If the statement could not be prepared, the list stays empty and
        // finalising the null statement does nothing.
        while (sqlite3_step(statement) == SQLITE_ROW)
            names.append(QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return names;
}

// Finds the sheet among the application's top-level windows, as perform() gives the tests no
// pointer to it. Sheets that are closed but not yet destroyed are passed over by the visibility
// check; null means none is open.
WBiTunesSheetController* openSheet()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* sheet = qobject_cast<WBiTunesSheetController*>(widget);
            sheet && sheet->isVisible())
            return sheet;
    return nullptr;
}

// Adds nothing to the fixture; TEST_F needs a class of this name, and it gives the tests below a
// suite of their own.
class WBActionHandlersTest : public WBActionsFixture
{
};

} // namespace

// Registry

TEST(WBActionHandlerRegistry, HoldsMailRemindAndCustomScriptByTheirKeys)
{
    // Supplies the Remind class before the registry is read. The expected list has it between Mail
    // and the custom script, so its place is fixed and not simply the end.
    WBAddStandInRemindClass();
    EXPECT_EQ(
        classNames(WBActionHandler::registeredActions()),
        (QStringList{QStringLiteral("WBMailActionHandler"), QStringLiteral("WBRemindActionHandler"),
                     QStringLiteral("WBAppleScriptActionHandler")}));
    EXPECT_EQ(WBActionHandler::actionKeyWithName(QStringLiteral("Send Mail")),
              QStringLiteral("WBMailActionKey"));
    // Save to Desktop is a class the factory can find, but it is not registered under a key, so
    // looking up its title gives a null string.
    EXPECT_TRUE(WBActionHandler::actionKeyWithName(QStringLiteral("Save to Desktop")).isNull());
    EXPECT_EQ(WBActionHandler::displayNameWithKey(QStringLiteral("WBRemindActionKey")),
              QStringLiteral("Remind"));
    EXPECT_TRUE(WBActionHandler::displayNameWithKey(QStringLiteral("nothing")).isNull());
    // An unknown key gives a null handler, so callers must check the pointer.
    EXPECT_EQ(WBActionHandler::actionWithKey(QStringLiteral("nothing")), nullptr);
    EXPECT_NE(WBActionHandler::actionWithKey(QStringLiteral("WBMailActionKey")), nullptr);
}

TEST(WBActionHandlerRegistry, WithoutTheRemindClassOnlyMailAndCustomScriptAreRegistered)
{
    // Needs a registry without the Remind class. Other tests add it, so one left registered
    // earlier in the same process would make this first check fail.
    EXPECT_EQ(classNames(WBActionHandler::registeredActions()),
              (QStringList{QStringLiteral("WBMailActionHandler"),
                           QStringLiteral("WBAppleScriptActionHandler")}));
    EXPECT_EQ(WBActionHandler::classNamed(WBActionHandler::kRemindHandlerClassName), nullptr);
    // Added after the first use, it is registered at once and found by name.
    WBAddStandInRemindClass();
    EXPECT_EQ(WBActionHandler::displayNameWithKey(QStringLiteral("WBRemindActionKey")),
              QStringLiteral("Remind"));
    EXPECT_EQ(WBActionHandler::registeredActions().size(), 3);
    // Adding it again replaces it and registers nothing twice.
    WBAddStandInRemindClass();
    EXPECT_EQ(WBActionHandler::registeredActions().size(), 3);
    EXPECT_NE(WBActionHandler::classNamed(WBActionHandler::kRemindHandlerClassName), nullptr);
}

TEST(WBActionHandlerRegistry, RegisteringUnderATakenKeyReplacesTheClass)
{
    WBAddStandInRemindClass();
    const WBActionHandlerClass* desktop =
        WBActionHandler::classNamed(QStringLiteral("WBSaveToDesktopActionHandler"));
    const WBActionHandlerClass* mail =
        WBActionHandler::classNamed(QStringLiteral("WBMailActionHandler"));
    // Puts the desktop class under the mail key. The key then leads to the new title, which shows
    // that the old entry was replaced and not kept beside it.
    WBActionHandler::registerActionClass(*desktop, QStringLiteral("WBMailActionKey"));
    EXPECT_EQ(WBActionHandler::displayNameWithKey(QStringLiteral("WBMailActionKey")),
              QStringLiteral("Save to Desktop"));
    EXPECT_EQ(WBActionHandler::registeredActions().size(), 3);
    // Puts the mail class back, since the registry is reached through static functions and would
    // carry the swap into later tests. The pointer was fetched by class name before the swap.
    WBActionHandler::registerActionClass(*mail, QStringLiteral("WBMailActionKey"));
    EXPECT_EQ(WBActionHandler::displayNameWithKey(QStringLiteral("WBMailActionKey")),
              QStringLiteral("Send Mail"));
}

TEST(WBActionHandlerRegistry, TheFactoryKnowsAllSixClassesAndTheBaseIsAbstract)
{
    WBAddStandInRemindClass();
    // Three classes use their class name as the key as well: Save to Desktop, Music Library and
    // Save as Note. The last column marks the two that bring a view of their own, Music Library
    // and Remind.
    const struct
    {
        const char* className;
        const char* key;
        const char* title;
        bool sheet;
    } rows[] = {
        {"WBAppleScriptActionHandler", "WBAppleScriptActionKey", "Run custom script", false},
        {"WBMailActionHandler", "WBMailActionKey", "Send Mail", false},
        {"WBSaveToDesktopActionHandler", "WBSaveToDesktopActionHandler", "Save to Desktop", false},
        {"WBiTunesActionHandler", "WBiTunesActionHandler", "Send to Music Library", true},
        {"WBSaveAsNoteActionHandler", "WBSaveAsNoteActionHandler", "Save as Note", false},
        {"WBRemindActionHandler", "WBRemindActionKey", "Remind", true},
    };
    for (const auto& row : rows) {
        const WBActionHandlerClass* handlerClass =
            WBActionHandler::classNamed(QString::fromLatin1(row.className));
        // Stops at a missing class, as the checks after it go through the pointer; the class name
        // is printed to tell which row failed.
        ASSERT_NE(handlerClass, nullptr) << row.className;
        EXPECT_EQ(handlerClass->actionKey(), QString::fromLatin1(row.key));
        EXPECT_EQ(handlerClass->displayName(), QString::fromLatin1(row.title));
        EXPECT_EQ(handlerClass->hasCustomView(), row.sheet);
    }
    // A name outside the table gives null and not some default class.
    EXPECT_EQ(WBActionHandler::classNamed(QStringLiteral("NSObject")), nullptr);
    // Caught by hand and not with EXPECT_THROW, because the exact reason text is compared too. The
    // ADD_FAILURE line is reached when nothing was thrown.
    try {
        WBActionHandler().performAction({});
        ADD_FAILURE() << "no exception";
    } catch (const WBProgrammingError& error) {
        EXPECT_EQ(error.reason(),
                  QStringLiteral("-[WBActionHandler performAction:] - This method is abstract\n"));
    }
    EXPECT_THROW(WBActionHandler::registerAction(), WBProgrammingError);
}

// Free names

TEST(WBFreeName, FirstFreeIndexWinsAndNamesArriveByteForByte)
{
    // The rows with quotes, a backslash, a dollar sign and doubled spaces check that a name
    // reaches the disk without being quoted, expanded or tidied.
    const struct
    {
        QStringList present;
        const char* base;
        const char* expected;
    } rows[] = {
        {{}, "Recording", "Recording.mov"},
        {{"Recording.mov", "Recording 2.mov"}, "Recording", "Recording 3.mov"},
        {{"Recording 2.mov"}, "Recording", "Recording.mov"},
        {{"Recording.mov", "Recording 3.mov"}, "Recording", "Recording 2.mov"},
        {{"Interview.mov"}, "Interview", "Interview 2.mov"},
        {{}, "He said \"hi\" \\ it's $(x)", "He said \"hi\" \\ it's $(x).mov"},
        {{"Запись  с пробелами.mov"}, "Запись  с пробелами", "Запись  с пробелами 2.mov"},
    };
    for (const auto& row : rows) {
        QTemporaryDir folder;
        for (const QString& name : row.present) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The old files hold other text than the take, so a copy that overwrote one of them is
            // caught by the last loop.
            file.write("old");
        }
        // The source lies in a folder of its own, so its name cannot count among those already
        // present.
        QTemporaryDir sourceFolder;
        const QString source = sourceFolder.filePath(QStringLiteral("take.mov"));
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("new take");
        // Closing writes the buffered bytes out; otherwise the copy could read an empty file.
        file.close();

        const WBFreeName::CopyResult copy = WBFreeName::copyToFirstFreeName(
            source, folder.path(), QString::fromUtf8(row.base), QStringLiteral("mov"));
        ASSERT_TRUE(copy.copied) << copy.errorMessage.toStdString();
        // Compared as UTF-8 bytes, so a name that merely looks the same but is encoded differently
        // would fail.
        EXPECT_EQ(QFileInfo(copy.path).fileName().toUtf8(), QByteArray(row.expected));
        QFile copied(copy.path);
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
        EXPECT_EQ(copied.readAll(), QByteArray("new take"));
        for (const QString& name : row.present) {
            QFile old(folder.filePath(name));
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArray("old")) << "overwritten: " << name.toStdString();
        }
    }
}

TEST(WBFreeName, SkipsNamesTakenElsewhereAndReportsAMissingFolder)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("source.mov"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // No "Recording.mov" exists on disk; the callback alone declares it taken. The search must
    // therefore ask both the folder and the callback, and it moves on to number 2.
    const WBFreeName::CopyResult copy = WBFreeName::copyToFirstFreeName(
        source, folder.path(), QStringLiteral("Recording"), QStringLiteral("mov"),
        [](const QString& path) { return path.endsWith(QStringLiteral("/Recording.mov")); });
    EXPECT_EQ(QFileInfo(copy.path).fileName(), QStringLiteral("Recording 2.mov"));

    const WBFreeName::CopyResult failed =
        WBFreeName::copyToFirstFreeName(source, folder.filePath(QStringLiteral("missing")),
                                        QStringLiteral("Recording"), QStringLiteral("mov"));
    EXPECT_FALSE(failed.copied);
    // A missing folder ends the search with the system's error code, not with a try of further
    // numbers. The path still names the destination that was attempted, so that a message can show
    // it.
    EXPECT_EQ(failed.errorCode, ENOENT);
    EXPECT_EQ(failed.path, folder.filePath(QStringLiteral("missing/Recording.mov")));
}

// Playlist names

TEST(WBMusicLibrary, NewPlaylistNamesThatCannotBeUsed)
{
    // "Voice %1" looks like a placeholder of QString::arg(). It checks that the message repeats
    // the name unchanged and does not fill anything into it.
    const QStringList existing = {QStringLiteral("Library"), QStringLiteral("A"),
                                  QStringLiteral("Voice %1")};
    const QString invalid = QStringLiteral(
        "A playlist name cannot contain \"/\" or control characters, cannot begin with \".\" and "
        "must be shorter than 250 bytes.");
    // An empty problem means the name can be used. "a" passes although "A" exists, so the
    // comparison minds upper and lower case, and " New " passes with its outer spaces. Blank names
    // get their own message, whether they are spaces or a null string.
    const struct
    {
        QString name;
        QString problem;
    } rows[] = {
        {QStringLiteral("   "), QStringLiteral("Playlist name cannot be blank.")},
        {QString(), QStringLiteral("Playlist name cannot be blank.")},
        {QStringLiteral("Library"), QStringLiteral("\"Library\" already exists.")},
        {QStringLiteral("A"), QStringLiteral("\"A\" already exists.")},
        {QStringLiteral("Voice %1"), QStringLiteral("\"Voice %1\" already exists.")},
        {QStringLiteral("a/b"), invalid},
        {QStringLiteral(".."), invalid},
        {QStringLiteral("../../.profile"), invalid},
        {QStringLiteral(".hidden"), invalid},
        {QStringLiteral("line\nbreak"), invalid},
        {QString(251, QLatin1Char('x')), invalid},
        {QStringLiteral("a"), QString()},
        {QStringLiteral("Voice %2"), QString()},
        {QStringLiteral(" New "), QString()},
    };
    for (const auto& row : rows)
        EXPECT_EQ(WBMusicLibrary::newPlaylistNameProblem(row.name, existing), row.problem)
            << row.name.toStdString();
}

// Handlers on a take

TEST_F(WBActionHandlersTest, SaveToDesktopNamesCopiesRecordingThenRecording2)
{
    // The same take is saved twice. The second copy must take the next number, while the take
    // stays in place and stays the current file.
    perform(QStringLiteral("WBSaveToDesktopActionHandler"), {{WBActionHandler::kPathKey, take}});
    perform(QStringLiteral("WBSaveToDesktopActionHandler"), {{WBActionHandler::kPathKey, take}});
    EXPECT_EQ(filesIn(home.file(QStringLiteral("Desktop"))),
              (QStringList{QStringLiteral("Recording 2.mov"), QStringLiteral("Recording.mov")}));
    EXPECT_EQ(readAll(home.file(QStringLiteral("Desktop/Recording 2.mov"))), readAll(take));
    EXPECT_TRUE(QFileInfo::exists(take));
    EXPECT_EQ(currentFile.currentFilepath(), take);
    EXPECT_TRUE(alerts.empty());
    // One end notice for each perform(), so two in total.
    EXPECT_EQ(endNotices, 2);
}

TEST_F(WBActionHandlersTest, SaveToDesktopOfANoteKeepsItsNameAndShowsAFailure)
{
    const QString note = home.file(QStringLiteral("Music/Interview \"x\".mov"));
    ASSERT_TRUE(QFile::copy(take, note));
    // With the note key set, the copy keeps the note's own name; the bare take further down is
    // called "Recording" instead. The quotes in the name must arrive unchanged.
    perform(QStringLiteral("WBSaveToDesktopActionHandler"),
            {{WBActionHandler::kPathKey, note}, {WBActionHandler::kNoteKey, 1}});
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("Desktop/Interview \"x\".mov"))));
    EXPECT_EQ(endNotices, 1);

    // A missing Desktop is made; a plain file standing in its place fails.
    ASSERT_TRUE(QDir(home.file(QStringLiteral("Desktop"))).removeRecursively());
    perform(QStringLiteral("WBSaveToDesktopActionHandler"), {{WBActionHandler::kPathKey, take}});
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("Desktop/Recording.mov"))));
    EXPECT_TRUE(alerts.empty());
    ASSERT_TRUE(QDir(home.file(QStringLiteral("Desktop"))).removeRecursively());
    // Creates an empty plain file under the folder's name, so the path exists but nothing can be
    // copied into it.
    QFile blocker(home.file(QStringLiteral("Desktop")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    perform(QStringLiteral("WBSaveToDesktopActionHandler"), {{WBActionHandler::kPathKey, take}});
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, QStringLiteral("Save to Desktop Failed"));
    // 20 is ENOTDIR on Linux, the error for a path that uses a plain file as a folder.
    EXPECT_EQ(alerts[0].message, QStringLiteral("Error code 20\n\nNot a directory"));
    EXPECT_TRUE(alerts[0].critical);
    // Three actions were performed and three ended: the failed one reports its end like the
    // others.
    EXPECT_EQ(endNotices, 3);
}

TEST_F(WBActionHandlersTest, SaveAsNoteFilesTwoNotesInTheStoreAndTheNotesFolder)
{
    // Saved twice so that numbering is checked in three places: the files in the folder, the rows
    // in the store and the notes in the library's folder.
    perform(QStringLiteral("WBSaveAsNoteActionHandler"), {{WBActionHandler::kPathKey, take}});
    perform(QStringLiteral("WBSaveAsNoteActionHandler"), {{WBActionHandler::kPathKey, take}});
    const QString notes = library->notesFolder();
    EXPECT_TRUE(QFileInfo::exists(notes + QStringLiteral("/Recording.mov")));
    EXPECT_TRUE(QFileInfo::exists(notes + QStringLiteral("/Recording 2.mov")));
    // Read from the file on disk, so this passes only if the action saved the library itself. The
    // rows come in key order, which puts "Recording.mov" first here, unlike a list sorted by name.
    EXPECT_EQ(noteFilenamesInStore(notes + QStringLiteral("/Warblet Library.dat")),
              (QStringList{QStringLiteral("Recording.mov"), QStringLiteral("Recording 2.mov")}));
    const QList<WBNote*> made = newRecordingsFolder()->notes();
    ASSERT_EQ(made.size(), 2);
    // The length is read from the audio, so a small tolerance is allowed around one second.
    EXPECT_NEAR(made[0]->duration(), 1.0, 0.1);
    // Both times are compared in UTC, and 5 seconds leave room for a slow machine.
    EXPECT_LE(qAbs(made[0]->creationDate().secsTo(QDateTime::currentDateTimeUtc())), 5);
    // Filing a note must leave nothing to undo, otherwise Undo could take away the note of a
    // recording just made.
    EXPECT_FALSE(library->undoManager()->canUndo());
    EXPECT_EQ(endNotices, 2);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(WBActionHandlersTest, SaveAsNoteCountsANoteWhoseFileIsMissingAsTaken)
{
    // Makes a note that claims "Recording.mov" without any such file. If only the folder were
    // searched, the new take would get that name and the old note would suddenly play it.
    WBNote* ghost = WBNote::insertedNote(context());
    ghost->setFilename(QStringLiteral("Recording.mov"));
    newRecordingsFolder()->addNotesObject(ghost);
    perform(QStringLiteral("WBSaveAsNoteActionHandler"), {{WBActionHandler::kPathKey, take}});
    EXPECT_TRUE(QFileInfo::exists(library->notesFolder() + QStringLiteral("/Recording 2.mov")));
    EXPECT_FALSE(QFileInfo::exists(library->notesFolder() + QStringLiteral("/Recording.mov")));
}

TEST_F(WBActionHandlersTest, SaveAsNoteShowsTheDestinationWhenTheCopyFails)
{
    const QString notes = library->notesFolder();
    // The source does not exist, so the copy fails before a note is made. The message names the
    // destination, and the folder of new recordings stays empty.
    perform(QStringLiteral("WBSaveAsNoteActionHandler"),
            {{WBActionHandler::kPathKey, home.file(QStringLiteral("gone.mov"))}});
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, QStringLiteral("Problem Saving Note"));
    EXPECT_EQ(alerts[0].message,
              QStringLiteral("There was a problem saving the note because Warblet could not copy "
                             "the audio file to: %1/Recording.mov.\nPlease check the permissions "
                             "and try again.")
                  .arg(notes));
    EXPECT_TRUE(newRecordingsFolder()->notes().isEmpty());
    EXPECT_EQ(endNotices, 1);
}

TEST_F(WBActionHandlersTest, SaveAsNoteSaysWhenTheLibraryFailedAfterTheCopy)
{
    const QString notes = library->notesFolder();
    // Lets go of the library first, so that its store is no longer in use when the file is
    // replaced.
    library.reset();
    // A notes store that cannot be opened: a directory where its file should be.
    const QString store = notes + QStringLiteral("/Warblet Library.dat");
    // The file has to go before mkdir, which fails if the name is taken.
    QFile::remove(store);
    ASSERT_TRUE(QDir().mkdir(store));
    launch();
    // Drops alerts raised while starting with the broken store, so that the count below covers the
    // action alone.
    alerts.clear();
    perform(QStringLiteral("WBSaveAsNoteActionHandler"), {{WBActionHandler::kPathKey, take}});
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, QStringLiteral("Problem Saving Note"));
    EXPECT_EQ(alerts[0].message,
              QStringLiteral("There was a problem saving the note because the notes library could "
                             "not be opened: the audio file was copied, but no note could be made "
                             "for it in %1.\nPlease check the permissions and try again.")
                  .arg(notes));
    EXPECT_TRUE(alerts[0].critical);
    // The copy succeeded but got no note, so the file must not remain in the notes folder.
    EXPECT_FALSE(QFileInfo::exists(notes + QStringLiteral("/Recording.mov")));
    EXPECT_EQ(endNotices, 1);
}

TEST_F(WBActionHandlersTest, SendMailStartsXdgEmailDetachedWithExactlyTheAttachment)
{
    const QString bin = home.file(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString record = home.file(QStringLiteral("xdg-email.args"));
    writeAll(bin + QStringLiteral("/xdg-email"),
             "#!/bin/sh\n"
             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
             "echo $$ >> \"$0.tmp\"\n"
             "mv \"$0.tmp\" " +
                 QFile::encodeName(record) +
                 "\n"
                 "sleep 2\n",
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    home.setVariable("PATH", bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));

    QElapsedTimer timer;
    timer.start();
    perform(QStringLiteral("WBMailActionHandler"), {{WBActionHandler::kPathKey, take}});
    // The program sleeps for 2 seconds, so returning within 1.5 shows that the handler did not
    // wait for it to end.
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_EQ(endNotices, 1);
    EXPECT_EQ(currentFile.currentFilepath(), take);

    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(record); }, 10000));
    QStringList lines = QString::fromUtf8(readAll(record)).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    const QString pid = lines.at(2);
    EXPECT_EQ(lines.mid(0, 2), (QStringList{QStringLiteral("--attach"), take}));
    // The fake sleeps on after answering; the test leaves nothing running.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !QFileInfo::exists(QStringLiteral("/proc/") + pid); }, 10000));
}

TEST_F(WBActionHandlersTest, SendMailThroughTheRealXdgEmailHandsTheMailerTheAttachment)
{
    const QString record = home.file(QStringLiteral("mailer.uri"));
    const QString mailer = home.file(QStringLiteral("mailer"));
    // The process number of the parent is written before the record is renamed into place, so once
    // the test sees the record, the other file is there too.
    writeAll(mailer,
             "#!/bin/sh\necho $PPID > \"$0.pid\"\nprintf '%s' \"$1\" > \"$0.tmp\"\n"
             "mv \"$0.tmp\" " +
                 QFile::encodeName(record) + "\n",
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The real xdg-email starts the program named in MAILER, so this test needs xdg-email
    // installed but no mail program.
    home.setVariable("MAILER", mailer);
    perform(QStringLiteral("WBMailActionHandler"), {{WBActionHandler::kPathKey, take}});
    EXPECT_EQ(endNotices, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(record); }, 10000));
    const QString uri = QString::fromUtf8(readAll(record));
    const qsizetype attach = uri.indexOf(QStringLiteral("attach="));
    ASSERT_TRUE(uri.startsWith(QStringLiteral("mailto:")) && attach > 0) << uri.toStdString();
    // Skips the 7 characters of "attach=" and takes the rest of the address as the path. It is
    // compared with the canonical path, so a temporary folder reached through a symbolic link
    // still matches.
    EXPECT_EQ(QUrl::fromPercentEncoding(uri.mid(attach + 7).toUtf8()),
              QFileInfo(take).canonicalFilePath());
    // xdg-email, the mailer's parent, ends once the mailer has answered.
    const QString parent = QString::fromUtf8(readAll(mailer + QStringLiteral(".pid"))).trimmed();
    // With an empty number the path below would be "/proc/" itself, which exists for good, and the
    // wait could not succeed.
    ASSERT_FALSE(parent.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !QFileInfo::exists(QStringLiteral("/proc/") + parent); }, 10000));
}

TEST_F(WBActionHandlersTest, SendMailWithoutAMailProgramSaysSoAfterTheActionEnded)
{
    // xdg-email ends with 3 when it finds no mail program; missing, it cannot start at all.
    const QString bin = home.file(QStringLiteral("bin"));
    QDir().mkpath(bin);
    writeAll(bin + QStringLiteral("/xdg-email"), "#!/bin/sh\nexit 3\n",
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The first pass finds a program that ends with 3, the second a PATH without any xdg-email.
    // Both must lead to the same alert.
    for (const QString& path : {bin, home.file(QStringLiteral("empty"))}) {
        alerts.clear();
        endNotices = 0;
        // PATH is replaced and not extended, so that an installed xdg-email cannot be found
        // instead.
        home.setVariable("PATH", path);
        perform(QStringLiteral("WBMailActionHandler"), {{WBActionHandler::kPathKey, take}});
        // Checked before waiting for the alert: the action has ended by the time perform()
        // returns, while the failure may be reported later.
        EXPECT_EQ(endNotices, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 1; }, 5000))
            << path.toStdString();
        EXPECT_EQ(alerts[0].title, QStringLiteral("Cannot Send Mail"));
        EXPECT_TRUE(alerts[0].message.contains(QStringLiteral("mail program")));
        EXPECT_TRUE(alerts[0].critical);
    }
}

TEST_F(WBActionHandlersTest, SendToMusicLibraryWithANewPlaylistMakesIt)
{
    perform(QStringLiteral("WBiTunesActionHandler"), {{WBActionHandler::kPathKey, take}});
    WBiTunesSheetController* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->playlistTitles(), QStringList{QStringLiteral("Library")});
    // The action is still going on while its sheet is open, so no end notice may have come yet.
    EXPECT_EQ(endNotices, 0);

    // The panel refuses a blank name and stays open, then takes "Voice".
    QTimer::singleShot(0, sheet, [sheet] {
        sheet->newPlaylistTextField()->setText(QStringLiteral("  "));
        // True confirms the panel. The blank name raises the alert and leaves the panel open,
        // which is why the second name can be set right after it.
        sheet->closeNewPlaylistPanel(true);
        sheet->newPlaylistTextField()->setText(QStringLiteral("Voice"));
        sheet->closeNewPlaylistPanel(true);
    });
    // This call returns when the panel has closed. The timer had to be started before it, since
    // its function runs in the panel's own event loop.
    sheet->openNewPlaylistPanel();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, QStringLiteral("Cannot Create Playlist"));
    EXPECT_EQ(sheet->selectedPlaylist(), QStringLiteral("Voice"));
    const QString playlist = home.file(QStringLiteral("Music/Playlists/Voice.m3u8"));
    // Naming a playlist merely selects it; the file is made when the sheet is confirmed.
    EXPECT_FALSE(QFileInfo::exists(playlist));

    sheet->theSheetOK();
    EXPECT_EQ(endNotices, 1);
    const QString copy = home.file(QStringLiteral("Music/Warblet/2026-12-18 10.00.00.mov"));
    EXPECT_EQ(readAll(copy), readAll(take));
    // The playlist starts with its header, then has a line with the length in whole seconds and
    // the title, then the path in the encoding of file names.
    EXPECT_EQ(readAll(playlist),
              "#EXTM3U\n#EXTINF:1,2026-12-18 10.00.00\n" + QFile::encodeName(copy) + "\n");
    EXPECT_TRUE(QFileInfo::exists(take));
    // The choice is stored in the user defaults, so that the next sheet can select it again.
    EXPECT_EQ(WBUserDefaults::standardUserDefaults().stringForKey(
                  QStringLiteral("defaultiTunesPlaylist")),
              QStringLiteral("Voice"));
    runEventPass();

    // The next sheet lists the playlist and preselects it; a file in the music folder stays.
    perform(QStringLiteral("WBiTunesActionHandler"), {{WBActionHandler::kPathKey, copy}});
    sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->playlistTitles(),
              (QStringList{QStringLiteral("Library"), QStringLiteral("Voice")}));
    EXPECT_EQ(sheet->selectedPlaylist(), QStringLiteral("Voice"));
    sheet->theSheetOK();
    // The file sent this time already lies in the music folder, so it is used where it is and no
    // second copy appears.
    EXPECT_EQ(movies(home.file(QStringLiteral("Music/Warblet"))),
              QStringList{QStringLiteral("2026-12-18 10.00.00.mov")});
    // The playlist still gets a new entry: the same file may stand in it twice.
    EXPECT_TRUE(readAll(playlist).endsWith(QFile::encodeName(copy) + "\n" +
                                           "#EXTINF:1,2026-12-18 10.00.00\n" +
                                           QFile::encodeName(copy) + "\n"));
    EXPECT_EQ(endNotices, 2);
    runEventPass();
}

TEST_F(WBActionHandlersTest, ThePlaylistSheetsTextReadsOnItsBackground)
{
    perform(QStringLiteral("WBiTunesActionHandler"), {{WBActionHandler::kPathKey, take}});
    WBiTunesSheetController* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // The helper returns a list of offending colours, which must be empty. Joining it into one
    // string makes a failure print them.
    EXPECT_EQ(WBUnreadableTextColours(sheet).join("; ").toStdString(), "");
    // The panel is checked on its own, as it is a dialog separate from the sheet.
    EXPECT_EQ(WBUnreadableTextColours(sheet->newPlaylistPanel()).join("; ").toStdString(), "");
    // Cancelling ends the action, so no open sheet is left behind for the next test.
    sheet->theSheetCancel();
    runEventPass();
}

TEST_F(WBActionHandlersTest, AfterNamingAPlaylistReturnPressesOK)
{
    perform(QStringLiteral("WBiTunesActionHandler"), {{WBActionHandler::kPathKey, take}});
    WBiTunesSheetController* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->activateWindow();
    // Key presses depend on which window is active and which widget has the focus, so the test
    // waits for the sheet to become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    QPushButton* newButton = nullptr;
    for (QPushButton* button : sheet->findChildren<QPushButton*>())
        if (button->text().startsWith(QStringLiteral("New Playlist")))
            newButton = button;
    ASSERT_NE(newButton, nullptr);

    // The button opens the panel; the name is typed and Return confirms it.
    int panels = 0;
    // Runs inside the panel's event loop. The first call types the name and confirms it. A later
    // call means the panel was opened again by mistake; it closes it, so that the test fails on
    // the count and does not hang.
    const auto nameIt = [&] {
        ++panels;
        QDialog* panel = sheet->newPlaylistPanel();
        if (panels > 1) {
            panel->reject();
            return;
        }
        QTest::keyClicks(sheet->newPlaylistTextField(), QStringLiteral("Voice"));
        QTest::keyClick(sheet->newPlaylistTextField(), Qt::Key_Return);
    };
    QTimer::singleShot(0, sheet, nameIt);
    newButton->setFocus(Qt::TabFocusReason);
    // Space presses the focused button and returns after the panel has closed, so the count and
    // the selection can be checked straight away.
    QTest::keyClick(newButton, Qt::Key_Space);
    ASSERT_EQ(panels, 1);
    ASSERT_EQ(sheet->selectedPlaylist(), QStringLiteral("Voice"));

    // Back on the sheet, where the button keeps the focus, Return sends the take to the new
    // playlist; the panel does not come again.
    ASSERT_EQ(sheet->focusWidget(), newButton);
    QTimer::singleShot(0, sheet, nameIt);
    QTest::keyClick(newButton, Qt::Key_Return);
    // Checked before the event pass below, because the timer just started may still fire there and
    // would raise the count.
    EXPECT_EQ(panels, 1);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(endNotices, 1);
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("Music/Playlists/Voice.m3u8"))));
    runEventPass();
}

TEST_F(WBActionHandlersTest, EveryHandlerEndsOnceAlsoOnCancelAndFailure)
{
    const QString notExecutable = home.file(QStringLiteral("script.sh"));
    // Written without asking for the execute permission, unlike the mail scripts above, so that
    // starting it fails.
    writeAll(notExecutable, "#!/bin/sh\n");
    const QString missing = home.file(QStringLiteral("missing.mov"));
    // The last field is the number of alerts expected. A custom script action without any script
    // ends silently, while a script that cannot be run gives one alert.
    const struct
    {
        const char* handler;
        QVariantMap input;
        std::size_t alerts;
    } rows[] = {
        {"WBAppleScriptActionHandler", {{WBActionHandler::kPathKey, take}}, 0},
        {"WBAppleScriptActionHandler",
         {{WBActionHandler::kPathKey, take},
          {WBActionHandler::kScriptURLKey, QUrl::fromLocalFile(notExecutable)}},
         1},
        {"WBSaveToDesktopActionHandler", {{WBActionHandler::kPathKey, missing}}, 1},
        {"WBSaveAsNoteActionHandler", {{WBActionHandler::kPathKey, missing}}, 1},
        {"WBRemindActionHandler", {{WBActionHandler::kPathKey, take}}, 0},
    };
    for (const auto& row : rows) {
        endNotices = 0;
        alerts.clear();
        perform(QString::fromLatin1(row.handler), row.input);
        EXPECT_EQ(endNotices, 1) << row.handler;
        EXPECT_EQ(alerts.size(), row.alerts) << row.handler;
        runEventPass();
        // Counted again after pending events have run, so that a second, late end notice is caught
        // as well.
        EXPECT_EQ(endNotices, 1) << row.handler;
    }
    // The last row raises no alert, so the list is empty here and the single alert expected at the
    // end belongs to the failed copy.
    ASSERT_EQ(alerts.size(), 0u);

    // Send to Music Library: cancelled, quit while open, and a copy that fails.
    endNotices = 0;
    perform(QStringLiteral("WBiTunesActionHandler"), {{WBActionHandler::kPathKey, take}});
    ASSERT_NE(openSheet(), nullptr);
    openSheet()->theSheetCancel();
    EXPECT_EQ(endNotices, 1);
    perform(QStringLiteral("WBiTunesActionHandler"), {{WBActionHandler::kPathKey, take}});
    // Announces that the application is about to quit while the sheet is open. The sheet must end
    // its action by itself, without OK or Cancel.
    WBNotificationCenter::defaultCenter().post(
        QStringLiteral("WB_Z_APPLICATION_WILL_TERMINATE_NOTIFICATION"));
    EXPECT_EQ(endNotices, 2);
    // Neither the cancelled nor the interrupted action may have copied anything.
    EXPECT_TRUE(movies(home.file(QStringLiteral("Music/Warblet"))).isEmpty());
    // A missing file does not keep the sheet from opening; the failure appears after OK, when the
    // copy is tried.
    perform(QStringLiteral("WBiTunesActionHandler"), {{WBActionHandler::kPathKey, missing}});
    ASSERT_NE(openSheet(), nullptr);
    openSheet()->theSheetOK();
    EXPECT_EQ(endNotices, 3);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, QStringLiteral("Send to Music Library Failed"));
    runEventPass();
    // The pass must not add a notice: cancel, quit and failure each ended their action exactly
    // once.
    EXPECT_EQ(endNotices, 3);
}
