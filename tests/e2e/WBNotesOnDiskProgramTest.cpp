// The whole program with a notes library whose store and directories disagree: a folder renamed
// just before the program is killed, and stored names that would lead out of the notes folder
// (a damaged or foreign library), which the quit's purge must never reach.

#include "WBLibraryRows.h"
#include "WBProgramRun.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// The second row of the folder list in the notes window as it opens, below New Recordings.
constexpr int kFolderRowX = 60;
constexpr int kSecondFolderRowY = 94;

class WBNotesOnDiskProgramTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
    }

    QString notes() const { return home.file(QStringLiteral("Music/Warblet")); }
    QString notesStore() const { return notes() + QStringLiteral("/Warblet Library.dat"); }
    int count(const char* sql) const { return WBCountRows(notesStore(), sql); }

    // A first run makes the stores with the system folder; the rows then go in while the
    // program is not running.
    void makeLibrary(const char* sql)
    {
        WBProgramRun first;
        ASSERT_TRUE(first.start());
        ASSERT_FALSE(WBProgramRun::waitForWindow(QStringLiteral("^Warblet$")).isEmpty());
        ASSERT_TRUE(first.quit());
        ASSERT_EQ(count("SELECT COUNT(*) FROM Folder"), 1);
        ASSERT_TRUE(WBExecuteSQL(notesStore(), sql));
    }
    // Starts the program and opens its notes window from the recorder's.
    QString openNotesWindow()
    {
        EXPECT_TRUE(run.start());
        const QString recorder = WBProgramRun::waitForWindow(QStringLiteral("^Warblet$"));
        EXPECT_FALSE(recorder.isEmpty());
        EXPECT_TRUE(WBProgramRun::key(recorder, QStringLiteral("ctrl+2")));
        return WBProgramRun::waitForWindow(QStringLiteral("^Notes$"));
    }

    WBTestHome home;
    WBProgramRun run;
};

} // namespace

TEST_F(WBNotesOnDiskProgramTest, AFolderRenamedJustBeforeAKillKeepsItsNewName)
{
    makeLibrary("INSERT INTO Folder (Z_PK, filename, sort, isExpanded, deleted) "
                "VALUES (2, 'Old', 1000000000, 0, 0);"
                "INSERT INTO Note (Z_PK, filename, size, duration, creationDate, deleted, folder) "
                "VALUES (1, 'take.mov', 4, 1.0, 0, 0, 2);"
                "INSERT OR REPLACE INTO Z_METADATA VALUES ('lastKey.Folder', 2);"
                "INSERT OR REPLACE INTO Z_METADATA VALUES ('lastKey.Note', 1);");
    ASSERT_TRUE(WBWriteFile(notes() + QStringLiteral("/Old/take.mov"), "take"));

    const QString window = openNotesWindow();
    ASSERT_FALSE(window.isEmpty());
    // Return renames the selected folder.
    ASSERT_TRUE(WBProgramRun::click(window, kFolderRowX, kSecondFolderRowY));
    ASSERT_TRUE(WBProgramRun::waitForAnswer());
    ASSERT_TRUE(WBProgramRun::key(window, QStringList{"Return", "ctrl+a"}));
    ASSERT_TRUE(WBProgramRun::type(window, QStringLiteral("Interviews")));
    ASSERT_TRUE(WBProgramRun::key(window, QStringLiteral("Return")));
    const QString renamed = notes() + QStringLiteral("/Interviews");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo(renamed).isDir(); }, WBProgramRun::kReactionMs));
    // The rename is over once the program answers again; then nothing else is saved.
    ASSERT_TRUE(WBProgramRun::waitForAnswer());
    ASSERT_EQ(::kill(pid_t(run.process().processId()), SIGKILL), 0);
    ASSERT_TRUE(run.waitForExit());

    EXPECT_EQ(count("SELECT COUNT(*) FROM Folder WHERE filename = 'Interviews'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Folder WHERE filename = 'Old'"), 0);
    EXPECT_FALSE(QFileInfo::exists(notes() + QStringLiteral("/Old")));
    // Relaunched and quit: the folder and its note are kept, under the new name.
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.quit());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Folder WHERE filename = 'Interviews' AND deleted = 0"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Note WHERE folder = 2 AND deleted = 0"), 1);
    EXPECT_EQ(WBReadFile(renamed + QStringLiteral("/take.mov")), QByteArray("take"));
}

TEST_F(WBNotesOnDiskProgramTest, StoredNamesOutsideTheNotesFolderAreNeverTrashed)
{
    // A deleted note of New Recordings named two levels up, and a folder named ".." holding a
    // note: joined as they are, they name the home's victim.txt and Music/victim.txt.
    makeLibrary("INSERT INTO Folder (Z_PK, filename, sort, isExpanded, deleted) "
                "VALUES (2, '..', 1000000000, 0, 0);"
                "INSERT INTO Note (Z_PK, filename, size, duration, creationDate, deleted, folder) "
                "VALUES (1, '../../victim.txt', 4, 1.0, 0, 1, 1),"
                "       (2, 'victim.txt', 4, 1.0, 0, 0, 2);"
                "INSERT OR REPLACE INTO Z_METADATA VALUES ('lastKey.Folder', 2);"
                "INSERT OR REPLACE INTO Z_METADATA VALUES ('lastKey.Note', 2);");
    const QString victim = home.file(QStringLiteral("victim.txt"));
    const QString musicVictim = home.file(QStringLiteral("Music/victim.txt"));
    ASSERT_TRUE(WBWriteFile(victim, "the user's own\n"));
    ASSERT_TRUE(WBWriteFile(musicVictim, "the user's music\n"));

    // The folder is deleted from its menu (Delete, the only item a missing folder offers).
    const QString window = openNotesWindow();
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(WBProgramRun::click(window, kFolderRowX, kSecondFolderRowY, 3));
    ASSERT_TRUE(WBProgramRun::waitForPopup());
    ASSERT_TRUE(WBProgramRun::xdotool({QStringLiteral("key"), QStringLiteral("Down"),
                                       QStringLiteral("Down"), QStringLiteral("Return")}));
    ASSERT_TRUE(WBProgramRun::waitUntilNoPopup());
    ASSERT_TRUE(WBProgramRun::waitForAnswer());
    ASSERT_TRUE(run.quit());

    // The purge took both notes and the folder out of the store, and touched no file.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Folder"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Note"), 0);
    EXPECT_EQ(WBReadFile(victim), QByteArray("the user's own\n"));
    EXPECT_EQ(WBReadFile(musicVictim), QByteArray("the user's music\n"));
    EXPECT_TRUE(QFileInfo::exists(notesStore()));
    EXPECT_TRUE(QDir(home.file(QStringLiteral(".local/share/Trash/files")))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
}
