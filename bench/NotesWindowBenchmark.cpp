// The notes window on a library of 10,000 notes in one folder: the bare store (opening it and
// fetching the folder's notes newest first), then the window opened on the open library until
// it is drawn, single keystrokes in its search field until the list is drawn again, and the
// window opened again with a toolbar setting of 30,000 spaces.
//
// usage: NotesWindowBenchmark [notes]

#include "WBAction.h"
#include "WBAlertPresenter.h"
#include "WBBenchmarkClock.h"
#include "WBCustomizableToolbar.h"
#include "WBFolder.h"
#include "WBLibrary.h"
#include "WBLibraryModel.h"
#include "WBManagedObjectContext.h"
#include "WBNote.h"
#include "WBNotesArrayController.h"
#include "WBNotesModel.h"
#include "WBNotesWindow.h"
#include "WBNotesWindowController.h"
#include "WBToolbarConfiguration.h"
#include "WBUserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace WBBenchmarkClock;

std::unique_ptr<WBLibrary> openLibrary()
{
    std::shared_ptr<WBManagedObjectModel> model = WBLibraryModel::make();
    WBNotesModel::useEntityClasses(*model);
    WBAction::useEntityClass(*model);
    return std::make_unique<WBLibrary>(model);
}

// The notes' rows and their (empty) files, so that none is drawn as missing.
bool makeLibrary(int count)
{
    const std::unique_ptr<WBLibrary> library = openLibrary();
    WBManagedObjectContext* context = library->managedObjectContext();
    WBFolder* system = WBFolder::newRecordingsFolder(*library);
    if (!system)
        return false;
    const QDateTime start = QDateTime::currentDateTimeUtc();
    for (int n = 0; n < count; ++n) {
        const QString name = QStringLiteral("Recording %1.mov").arg(n);
        QFile file(system->path() + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        WBNote* note = WBNote::insertedNote(context);
        note->setFilename(name);
        note->setDuration(12.5 + n % 300);
        note->setCreationDate(start.addSecs(-n * 37));
        system->addNotesObject(note);
    }
    return library->save();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    QTemporaryDir home;
    for (const auto& [name, relative] : {std::pair{"HOME", ""},
                                         {"XDG_CONFIG_HOME", "/.config"},
                                         {"XDG_DATA_HOME", "/.local/share"}})
        qputenv(name, (home.path() + QLatin1String(relative)).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    WBAlertPresenter::setPresenter([](const WBAlert& alert) {
        std::fprintf(stderr, "alert: %s %s\n", qPrintable(alert.title), qPrintable(alert.message));
        return 0;
    });
    std::fprintf(stderr, "making a library of %d notes...\n", count);
    if (!makeLibrary(count))
        return 1;

    // The bare store: open, then the folder's notes newest first.
    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<WBLibrary> library = openLibrary();
    WBFolder* system = WBFolder::newRecordingsFolder(*library);
    const double open = milliseconds(timer);
    if (!system)
        return 1;
    WBFetchRequest request =
        *library->fetchRequestTemplateForName(QStringLiteral("nonDeletedNotes"));
    request.predicate =
        request.predicate && WBPredicate::keyIsObject(QStringLiteral("folder"), system);
    request.sortDescriptors = {{QStringLiteral("creationDate"), false}};
    timer.restart();
    const qsizetype fetched = library->managedObjectContext()->executeFetchRequest(request).size();
    const double fetch = milliseconds(timer);

    // The window on the open library, until it is drawn.
    WBUserDefaults defaults(home.filePath(QStringLiteral("prefs.plist")));
    timer.restart();
    auto controller = std::make_unique<WBNotesWindowController>(
        WBNotesWindowController::Collaborators{*library, defaults});
    controller->showWindow();
    controller->window()->repaint();
    QCoreApplication::processEvents();
    const double shown = milliseconds(timer);
    const qsizetype listed = controller->notesController()->rowCount();

    // Keystrokes in the search field: each filters the list, and what changed is drawn again.
    QLineEdit* search = controller->searchField();
    std::vector<double> keystrokes;
    const auto type = [&](Qt::Key key) {
        timer.restart();
        QTest::keyClick(search, key, Qt::NoModifier);
        QCoreApplication::processEvents();
        keystrokes.push_back(milliseconds(timer));
    };
    for (int round = 0; round < 5; ++round)
        for (Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_Backspace, Qt::Key_Backspace})
            type(key);
    const qsizetype afterSearch = controller->notesController()->rowCount();
    std::printf("library of %d notes in one folder (%s)\n", count,
                qPrintable(QGuiApplication::platformName()));
    std::printf("bare store:          open %8.1f ms, fetch of the folder's notes %7.1f ms (%lld)\n",
                open, fetch, static_cast<long long>(fetched));
    std::printf("notes window:        shown and drawn %8.1f ms (%lld notes listed)\n", shown,
                static_cast<long long>(listed));
    std::printf("search keystroke:    median %6.2f ms, slowest %6.2f ms (%zu keystrokes)\n",
                median(keystrokes), *std::max_element(keystrokes.begin(), keystrokes.end()),
                keystrokes.size());
    controller.reset();

    // The window again, its toolbar stored as thirty thousand spaces (a settings file of more
    // than a megabyte), read from that file: it shows a few of them.
    const QString stored = home.filePath(QStringLiteral("spaces.plist"));
    {
        WBUserDefaults writer(stored);
        writer.setObject(
            QStringLiteral("NSToolbar Configuration NotesWindowToolbar"),
            QVariantMap{{WBToolbarConfiguration::kItemIdentifiersKey,
                         QVariantList(30000, WBToolbarConfiguration::kSpaceItemIdentifier)}});
        if (!writer.synchronize())
            return 1;
    }
    timer.restart();
    WBUserDefaults spaces(stored);
    controller = std::make_unique<WBNotesWindowController>(
        WBNotesWindowController::Collaborators{*library, spaces});
    controller->showWindow();
    controller->window()->repaint();
    QCoreApplication::processEvents();
    const double spacesShown = milliseconds(timer);
    std::printf("stored toolbar:      30000 spaces (%lld bytes) read, shown and drawn %8.1f ms, "
                "%d px wide, %lld items\n",
                static_cast<long long>(QFileInfo(stored).size()), spacesShown,
                controller->window()->width(),
                static_cast<long long>(controller->toolbar()->itemIdentifiers().size()));
    controller.reset();

    const bool fast =
        shown < 300 && median(keystrokes) < 16 && afterSearch == listed && spacesShown < 300;
    std::printf("windows under 300 ms and a keystroke under 16 ms (target): %s\n",
                fast ? "yes" : "no");
    return fast ? 0 : 1;
}
