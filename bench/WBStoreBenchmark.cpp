// Opens a notes library of 10,000 notes in 100 folders, fetches one folder's live notes by
// creation date, renames one note and saves, and prints the time of each step and the memory
// the open store holds.

#include "WBAlertPresenter.h"
#include "WBFolder.h"
#include "WBLibrary.h"
#include "WBLibraryModel.h"
#include "WBManagedObjectContext.h"
#include "WBNote.h"
#include "WBNotesModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int folderCount = 100;
constexpr int notesPerFolder = 100;

// The second field of statm counts resident pages: 25,600 pages of 4,096 bytes are 100 MB. Gives 0
// when the file cannot be read.
double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

double milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

std::unique_ptr<WBLibrary> openLibrary()
{
    std::shared_ptr<WBManagedObjectModel> model = WBLibraryModel::make();
    WBNotesModel::useEntityClasses(*model);
    return std::make_unique<WBLibrary>(model);
}

// Fills the store that main then opens. Any failure ends the process with status 1, which the
// parent sees through waitpid.
void makeLibrary()
{
    const std::unique_ptr<WBLibrary> library = openLibrary();
    WBManagedObjectContext* context = library->managedObjectContext();
    WBFolder* system = WBFolder::newRecordingsFolder(*library);
    if (!system) {
        std::fprintf(stderr, "no notes store\n");
        std::exit(1);
    }
    const QDateTime start = QDateTime::currentDateTimeUtc();
    for (int f = 0; f < folderCount; ++f) {
        WBFolder* folder = WBFolder::createRootFolder(context);
        for (int n = 0; n < notesPerFolder; ++n) {
            WBNote* note = WBNote::insertedNote(context);
            note->setFilename(QStringLiteral("Recording %1.mov").arg(n));
            note->setDuration(12.5 + n);
            // Every note gets a second of its own, so sorting by date has no ties: note 7 of
            // folder 3 is 307 s older than the start. Note 0 is the newest of its folder.
            note->setCreationDate(start.addSecs(-(f * notesPerFolder + n)));
            // Notes 9, 19 and so on to 99 are deleted, which leaves the 90 live notes per folder
            // that main checks for.
            note->setDeleted(n % 10 == 9);
            folder->addNotesObject(note);
        }
        // Only this note needs a file on disk, because it is the one main renames and a rename
        // moves the file.
        if (f == 0)
            QFile(folder->path() + QStringLiteral("/Recording 0.mov")).open(QIODevice::WriteOnly);
    }
    if (!library->save())
        std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // Set before the fork, so that the child writes and the parent opens the same library.
    for (const auto& [name, relative] : {std::pair{"HOME", ""},
                                         {"XDG_CONFIG_HOME", "/.config"},
                                         {"XDG_DATA_HOME", "/.local/share"}})
        qputenv(name, (home.path() + QLatin1String(relative)).toLocal8Bit());
    WBAlertPresenter::setPresenter([](const WBAlert& alert) {
        std::fprintf(stderr, "alert: %s %s\n", qPrintable(alert.title), qPrintable(alert.message));
        return 0;
    });
    // The library is made in a child process, so its memory does not hide the store's.
    const pid_t child = fork();
    if (child == 0) {
        // Each process constructs its own application after the fork; none is carried across it.
        QCoreApplication application(argc, argv);
        makeLibrary();
        // Returning from main here would destroy the child's copy of home and delete the folder
        // the parent is about to open.
        _exit(0);
    }
    int status = 0;
    // A failed fork is tested first, since waitpid would take -1 to mean any child. A nonzero
    // status covers both an error exit and a death by signal.
    if (child < 0 || waitpid(child, &status, 0) != child || status != 0)
        return 1;
    QCoreApplication application(argc, argv);

    // Taken once the application exists, so its memory is not counted as the store's.
    const double before = residentMegabytes();
    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<WBLibrary> library = openLibrary();
    // The clock stops only after this folder has been obtained, so the open figure includes a
    // first use of the store.
    WBFolder* system = WBFolder::newRecordingsFolder(*library);
    const double open = milliseconds(timer);
    const double after = residentMegabytes();

    WBFetchRequest request{
        QStringLiteral("Folder"),
        WBPredicate::keyEquals(QStringLiteral("filename"), QStringLiteral("New Folder")),
        {},
        0};
    // An empty result gives null here, which is caught below.
    auto* folder = static_cast<WBFolder*>(
        library->managedObjectContext()->executeFetchRequest(request).value(0));
    if (!system || !folder)
        return 1;
    // A copy of the library's template, so narrowing it to one folder leaves the template as it
    // was.
    WBFetchRequest notes = *library->fetchRequestTemplateForName(QStringLiteral("nonDeletedNotes"));
    notes.predicate = notes.predicate && WBPredicate::keyIsObject(QStringLiteral("folder"), folder);
    // Newest first, which puts the note that has a file at the front for the rename.
    notes.sortDescriptors = {{QStringLiteral("creationDate"), false}};
    timer.restart();
    const auto found = library->managedObjectContext()->executeFetchRequest(notes);
    const double fetch = milliseconds(timer);
    if (found.size() != notesPerFolder * 9 / 10)
        return 1;

    auto* note = static_cast<WBNote*>(found.first());
    timer.restart();
    note->setName(QStringLiteral("Renamed"));
    const double rename = milliseconds(timer);
    std::vector<double> saves;
    for (int i = 0; i < 9; ++i) {
        // Each round sets a new name, so every save has one change to write, and the clock starts
        // after it. The last note is used so that the renamed one keeps the name checked below.
        static_cast<WBNote*>(found.last())->setFilename(QStringLiteral("Changed %1.mov").arg(i));
        timer.restart();
        const bool saved = library->save();
        saves.push_back(milliseconds(timer));
        if (!saved)
            return 1;
    }
    // The new name was given without an extension; the note must have kept its own.
    if (note->filename() != QLatin1String("Renamed.mov"))
        return 1;
    std::sort(saves.begin(), saves.end());

    std::printf("notes store: %d folders, %d notes\n", folderCount, folderCount * notesPerFolder);
    std::printf("open:                    %8.2f ms  (target < 150)\n", open);
    std::printf("fetch one folder:        %8.2f ms  (target < 5)\n", fetch);
    std::printf("rename one note (mv+save): %6.2f ms\n", rename);
    // With nine sorted times, index 4 is the median and the last is the slowest.
    std::printf("save of one change:      %8.2f ms  (target < 20; median of 9, slowest %.2f)\n",
                saves[saves.size() / 2], saves.back());
    // The store's share is the growth across opening alone; the process figure is read now, after
    // the fetch and the saves.
    std::printf("resident memory of store: %7.2f MB  (target < 40; process %.1f MB)\n",
                after - before, residentMegabytes());
    return 0;
}
