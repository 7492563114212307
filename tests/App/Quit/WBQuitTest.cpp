// The quit: the purge of what was deleted, the save, the reminders question, and the files
// that go to the freedesktop Trash only once the save that removes their objects succeeded.

#include "WBAlertPresenter.h"
#include "WBDeferredPurge.h"
#include "WBFolder.h"
#include "WBLibrary.h"
#include "WBManagedObjectContext.h"
#include "WBNote.h"
#include "WBQuitPath.h"
#include "WBTestHome.h"
#include "WBTestLibrary.h"
#include "WBUndoStack.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

void runEventPass()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void writeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("take");
}

class WBQuitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        WBAlertPresenter::setPresenter([this](const WBAlert& alert) {
            alerts.push_back(alert);
            return answers.empty() ? 0 : answers.takeFirst();
        });
        library = WBMakeTestLibrary();
        quit = std::make_unique<WBQuitPath>(WBQuitPath::Collaborators{*library, {}, {}});
        system = static_cast<WBFolder*>(library->newRecordingsFolder());
        ASSERT_NE(system, nullptr);
        runEventPass();
    }
    void TearDown() override
    {
        quit.reset();
        library.reset();
        WBAlertPresenter::setPresenter({});
    }
    WBManagedObjectContext* context() { return library->managedObjectContext(); }
    WBNote* makeNote(WBFolder* folder, const QString& filename, bool deleted = false)
    {
        writeFile(folder->path() + QLatin1Char('/') + filename);
        WBNote* note = WBNote::insertedNote(context());
        note->setFilename(filename);
        note->setCreationDate(QDateTime::currentDateTimeUtc());
        note->setDeleted(deleted);
        folder->addNotesObject(note);
        return note;
    }
    WBFolder* makeFolder()
    {
        WBFolder* folder = WBFolder::createRootFolder(context());
        EXPECT_NE(folder, nullptr);
        return folder;
    }
    void settle()
    {
        EXPECT_TRUE(library->save());
        library->undoManager()->removeAllActions();
        runEventPass();
        alerts.clear();
    }
    // A saved note deleted since, which the next save cannot store: the system folder refuses
    // to be deleted. Its file's path.
    QString deletedNoteThatCannotBeSaved()
    {
        WBNote* deleted = makeNote(system, QStringLiteral("Deleted.mov"));
        settle();
        const QString path = deleted->path();
        deleted->setDeleted(true);
        context()->deleteObject(system);
        return path;
    }
    QString trash() const { return home.file(QStringLiteral(".local/share/Trash")); }
    // The original paths of what is in the Trash, from its .trashinfo files.
    QStringList trashed() const
    {
        QStringList paths;
        QDirIterator info(trash() + QStringLiteral("/info"), {QStringLiteral("*.trashinfo")});
        while (info.hasNext()) {
            QSettings entry(info.next(), QSettings::IniFormat);
            paths << QUrl::fromPercentEncoding(
                entry.value(QStringLiteral("Trash Info/Path")).toByteArray());
            const QString name = QFileInfo(info.filePath()).completeBaseName();
            EXPECT_TRUE(QFileInfo::exists(trash() + QStringLiteral("/files/") + name))
                << name.toStdString();
        }
        paths.sort();
        return paths;
    }
    // The number of rows of the notes store's table, as a relaunch reads it.
    int storedCount(const QString& entity)
    {
        quit.reset();
        library.reset();
        auto relaunched = WBMakeTestLibrary();
        const int count = int(
            relaunched->managedObjectContext()->executeFetchRequest({entity, {}, {}, 0}).size());
        return count;
    }

    WBTestHome home;
    std::vector<WBAlert> alerts;
    QList<int> answers;
    std::unique_ptr<WBLibrary> library;
    std::unique_ptr<WBQuitPath> quit;
    WBFolder* system = nullptr;
};

TEST_F(WBQuitTest, NothingDeletedOrChangedQuitsWithoutAQuestion)
{
    makeNote(system, QStringLiteral("Kept.mov"));
    settle();
    EXPECT_TRUE(quit->applicationShouldTerminate());
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(trashed().isEmpty());
}

TEST_F(WBQuitTest, DeletedNotesAndRemovedFoldersGoToTheTrashOnceSaved)
{
    WBNote* kept = makeNote(system, QStringLiteral("Kept.mov"));
    WBNote* deleted = makeNote(system, QStringLiteral("Deleted.mov"));
    WBFolder* removed = makeFolder();
    makeNote(removed, QStringLiteral("Inside.mov"));
    WBFolder* restored = makeFolder();
    WBFolder* alreadyGone = makeFolder();
    settle();
    const QString deletedPath = deleted->path();
    const QString removedPath = removed->path();
    const QString restoredPath = restored->path();
    // The folder list deletes folders and tells their paths; one comes back with Undo before
    // the quit.
    QStringList candidates{restoredPath};
    context()->deleteObject(restored);
    ASSERT_TRUE(library->save());
    runEventPass();
    library->undoManager()->undo();
    ASSERT_FALSE(restored->isDeleted());
    deleted->setDeleted(true);
    for (WBFolder* folder : {removed, alreadyGone}) {
        candidates << folder->path();
        context()->deleteObject(folder);
    }
    ASSERT_TRUE(library->save());
    // One's directory went by itself.
    ASSERT_TRUE(QDir(alreadyGone->path()).removeRecursively());
    candidates << removedPath; // paths may repeat
    for (const QString& candidate : candidates)
        quit->addDeleteFolderCandidate(candidate);

    EXPECT_TRUE(quit->applicationShouldTerminate());
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(trashed(), (QStringList{deletedPath, removedPath}));
    EXPECT_FALSE(QFileInfo::exists(deletedPath));
    EXPECT_FALSE(QFileInfo::exists(removedPath));
    EXPECT_TRUE(QFileInfo::exists(kept->path()));
    EXPECT_TRUE(QFileInfo(restoredPath).isDir());
    // The deleted objects are gone from the store; the note of the removed folder too.
    EXPECT_EQ(storedCount(QStringLiteral("Note")), 1);
}

TEST_F(WBQuitTest, AFileStillUsedByAKeptNoteStays)
{
    WBNote* kept = makeNote(system, QStringLiteral("Shared.mov"));
    WBNote* twin = WBNote::insertedNote(context());
    twin->setFilename(QStringLiteral("Shared.mov"));
    system->addNotesObject(twin);
    settle();
    twin->setDeleted(true);
    EXPECT_TRUE(quit->applicationShouldTerminate());
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(kept->path()));
    EXPECT_EQ(storedCount(QStringLiteral("Note")), 1);
}

TEST_F(WBQuitTest, AFailedSaveKeepsTheFilesAndAsksWhetherToQuit)
{
    const QString path = deletedNoteThatCannotBeSaved();
    int armedQuestions = 0;
    quit->setQuitReminders({[&] {
                                ++armedQuestions;
                                return true;
                            },
                            {}});
    // The error, then Cancel at the quit-anyway question, Quit at the reminders question.
    answers = {0, 1, 0};
    EXPECT_FALSE(quit->applicationShouldTerminate());
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[1].message,
              QStringLiteral("Could not save changes while quitting. Quit anyway?"));
    EXPECT_EQ(alerts[1].buttons, (QStringList{QStringLiteral("Quit"), QStringLiteral("Cancel")}));
    // The reminders question still comes, and its Quit does not undo the Cancel.
    EXPECT_EQ(alerts[2].title, QStringLiteral("You Have Reminders!"));
    EXPECT_EQ(armedQuestions, 1);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(trashed().isEmpty());

    // Quit anyway: the file stays, its note is still in the store for the next quit.
    alerts.clear();
    answers = {0, 0, 0};
    EXPECT_TRUE(quit->applicationShouldTerminate());
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_EQ(storedCount(QStringLiteral("Note")), 1);
}

TEST_F(WBQuitTest, AQuitThatAsksNothingEndsDespiteAFailedSaveAndArmedReminders)
{
    const QString path = deletedNoteThatCannotBeSaved();
    quit->setQuitReminders({[] { return true; }, {}});
    // A termination signal once the launch is over: nobody is asked, and the quit happens.
    quit->launchDidEnd();
    quit->quitAskingNothing();
    runEventPass();
    EXPECT_TRUE(quit->hasTerminated());
    EXPECT_TRUE(alerts.empty()) << alerts.front().message.toStdString();
    // Nothing was saved: the file stays, its note is still in the store for the next quit.
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_EQ(storedCount(QStringLiteral("Note")), 1);
}

TEST_F(WBQuitTest, ArmedRemindersAreConfirmedUnlessTheQuitSkipsTheQuestion)
{
    QStringList reminderFiles{home.file(QStringLiteral("reminder.mov"))};
    writeFile(reminderFiles.first());
    quit->setQuitReminders({[] { return true; }, [&] { return reminderFiles; }});
    answers = {1};
    EXPECT_FALSE(quit->applicationShouldTerminate());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, QStringLiteral("You Have Reminders!"));
    EXPECT_EQ(alerts[0].message,
              QStringLiteral("You won't be notified of your reminders if you quit. Quit anyway?"));
    // The save had succeeded: the purge is done even though the quit was cancelled.
    EXPECT_EQ(trashed(), reminderFiles);

    // The next quit asks again; a quit that skips the question (the scripting Quit) does not.
    reminderFiles.clear();
    alerts.clear();
    answers = {0};
    EXPECT_TRUE(quit->applicationShouldTerminate());
    EXPECT_EQ(alerts.size(), 1u);
    alerts.clear();
    quit->setSkipReminderExistsMsg(true);
    EXPECT_TRUE(quit->applicationShouldTerminate());
    EXPECT_TRUE(alerts.empty());
    // A cancelled quit clears the skip.
    quit->setSkipReminderExistsMsg(true);
    context()->deleteObject(system);
    answers = {0, 1};
    EXPECT_FALSE(quit->applicationShouldTerminate());
    EXPECT_FALSE(quit->skipReminderExistsMsg());
}

TEST_F(WBQuitTest, WithoutTheRemindersNoQuestionIsAsked)
{
    EXPECT_TRUE(quit->applicationShouldTerminate());
    EXPECT_TRUE(alerts.empty());
}

TEST_F(WBQuitTest, AQuitAskedDuringTheLaunchIsDecidedWhenItsStepEnds)
{
    WBNote* deleted = makeNote(system, QStringLiteral("Deleted.mov"));
    settle();
    const QString path = deleted->path();
    deleted->setDeleted(true);
    quit->setQuitReminders({[] { return true; }, {}});

    // Asked from the tray while a launch alert runs its event loop: nothing is decided there.
    quit->quitApplication();
    runEventPass();
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(QFileInfo::exists(path));
    // The step's end asks the question; Cancel lets the launch go on.
    answers = {1};
    EXPECT_FALSE(quit->shouldEndLaunch());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, QStringLiteral("You Have Reminders!"));
    EXPECT_EQ(trashed(), QStringList{path});

    // A quit over the bus during the next step ends the launch there, without the question.
    quit->setSkipReminderExistsMsg(true);
    quit->quitApplication();
    runEventPass();
    EXPECT_TRUE(quit->shouldEndLaunch());
    EXPECT_EQ(alerts.size(), 1u);
    // After the end, quits change nothing.
    quit->quitApplication();
    runEventPass();
    EXPECT_TRUE(quit->shouldEndLaunch(true));
    EXPECT_EQ(alerts.size(), 1u);
}

// A second quit asked for while the first one's question is up, and what follows its Cancel.
struct SecondQuit
{
    const char* name;
    enum class From
    {
        Tray,
        Bus,
        Relaunch
    } from;
    int decisions; // the quit's purge and save runs
    bool ends;
};

class WBSecondQuitTest : public WBQuitTest, public testing::WithParamInterface<SecondQuit>
{
};

TEST_P(WBSecondQuitTest, WaitsForTheFirstAnswerAndIsNotUndoneByIt)
{
    const SecondQuit& second = GetParam();
    int decisions = 0;
    int relaunches = 0;
    quit->setQuitReminders({[] { return true; },
                            [&] {
                                ++decisions;
                                return QStringList();
                            }});
    quit->setRelaunchHook([&] { ++relaunches; });
    // From here on quits are decided from the event loop.
    ASSERT_FALSE(quit->shouldEndLaunch(true));
    int depth = 0;
    int deepest = 0;
    WBAlertPresenter::setPresenter([&](const WBAlert& alert) {
        alerts.push_back(alert);
        deepest = std::max(deepest, ++depth);
        // The question's event loop serves the second request.
        if (alerts.size() == 1) {
            if (second.from == SecondQuit::From::Relaunch) {
                quit->relaunchApplication();
            } else {
                quit->setSkipReminderExistsMsg(second.from == SecondQuit::From::Bus);
                quit->quitApplication();
            }
            runEventPass();
        }
        --depth;
        return 1; // Cancel
    });

    quit->quitApplication();
    runEventPass();
    EXPECT_EQ(deepest, 1) << "the second quit entered the first one's question";
    EXPECT_EQ(alerts.size(), 1u) << "the first answer did not hold for the second quit";
    EXPECT_EQ(decisions, second.decisions);
    EXPECT_EQ(relaunches, second.from == SecondQuit::From::Relaunch ? 1 : 0);

    // Whether the program ended: a later quit is decided only when it did not.
    quit->quitApplication();
    runEventPass();
    EXPECT_EQ(decisions, second.decisions + (second.ends ? 0 : 1));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, WBSecondQuitTest,
    testing::Values(SecondQuit{"TheTrayAgainIsTheSameQuit", SecondQuit::From::Tray, 1, false},
                    SecondQuit{"TheBusQuitsWithoutAsking", SecondQuit::From::Bus, 2, true},
                    SecondQuit{"TheRelaunchStartsAgain", SecondQuit::From::Relaunch, 2, true}),
    [](const testing::TestParamInfo<SecondQuit>& info) { return info.param.name; });

TEST(WBDeferredPurge, APathThatCannotGoToTheTrashIsLeftAndTheOthersGo)
{
    WBTestHome home;
    auto library = WBMakeTestLibrary();
    auto* system = static_cast<WBFolder*>(library->newRecordingsFolder());
    QStringList asked;
    WBDeferredPurge purge(*library, [&](const QString& path, QString* error) {
        asked << path;
        if (path.endsWith(QStringLiteral("a.mov"))) {
            *error = QStringLiteral("refused");
            return false;
        }
        return QFile::remove(path);
    });
    QList<QString> paths;
    for (const char* name : {"a.mov", "b.mov"}) {
        const QString path = system->path() + QLatin1Char('/') + QLatin1String(name);
        writeFile(path);
        WBNote* note = WBNote::insertedNote(library->managedObjectContext());
        note->setFilename(QString::fromLatin1(name));
        note->setDeleted(true);
        system->addNotesObject(note);
        paths << path;
    }
    ASSERT_TRUE(library->save());
    purge.destroyDeletedManagedObjects({}, {});
    EXPECT_EQ(purge.pendingPaths().size(), 2);
    // Nothing moves before the save.
    EXPECT_TRUE(QFile::exists(paths[0]) && QFile::exists(paths[1]));
    ASSERT_TRUE(library->save());
    purge.movePendingPathsToTrash();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(QFile::exists(paths[0]));
    EXPECT_FALSE(QFile::exists(paths[1]));
    EXPECT_TRUE(purge.pendingPaths().isEmpty());
    EXPECT_TRUE(library->managedObjectContext()
                    ->executeFetchRequest({QStringLiteral("Note"), {}, {}, 0})
                    .isEmpty());
}

} // namespace
