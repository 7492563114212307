// The notes window opened on an empty library with the toolbar the settings keep: the default
// set, and a stored choice of thirty thousand spaces (a settings file of more than a megabyte),
// each until the window is drawn, with the width it opened at and the items its toolbar shows.
//
// usage: StoredToolbarBenchmark [spaces]

#include "WBAction.h"
#include "WBAlertPresenter.h"
#include "WBBenchmarkClock.h"
#include "WBCustomizableToolbar.h"
#include "WBFolder.h"
#include "WBLibrary.h"
#include "WBLibraryModel.h"
#include "WBNotesModel.h"
#include "WBNotesWindow.h"
#include "WBNotesWindowController.h"
#include "WBToolbarConfiguration.h"
#include "WBUserDefaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>

#include <cstdio>
#include <memory>

namespace {

using namespace WBBenchmarkClock;

std::unique_ptr<WBLibrary> openLibrary()
{
    std::shared_ptr<WBManagedObjectModel> model = WBLibraryModel::make();
    WBNotesModel::useEntityClasses(*model);
    WBAction::useEntityClass(*model);
    return std::make_unique<WBLibrary>(model);
}

// Opens the window on the settings file until it is drawn: the milliseconds it took, the
// window's width and the toolbar's items.
void openWith(const QString& settings, WBLibrary& library, const char* what)
{
    QElapsedTimer timer;
    timer.start();
    WBUserDefaults defaults(settings);
    const double read = milliseconds(timer);
    timer.restart();
    auto controller = std::make_unique<WBNotesWindowController>(
        WBNotesWindowController::Collaborators{library, defaults});
    controller->showWindow();
    controller->window()->repaint();
    QCoreApplication::processEvents();
    const double shown = milliseconds(timer);
    std::printf("%-28s settings read %7.1f ms, window drawn %7.1f ms, %4d px wide, %lld items\n",
                what, read, shown, controller->window()->width(),
                static_cast<long long>(controller->toolbar()->itemIdentifiers().size()));
    controller->window()->close();
}

} // namespace

int main(int argc, char** argv)
{
    const int spaces = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30000;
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
    const std::unique_ptr<WBLibrary> library = openLibrary();
    if (!WBFolder::newRecordingsFolder(*library))
        return 1;

    const QString plain = home.filePath(QStringLiteral("plain.plist"));
    const QString stored = home.filePath(QStringLiteral("spaces.plist"));
    {
        WBUserDefaults defaults(stored);
        defaults.setObject(
            QStringLiteral("NSToolbar Configuration NotesWindowToolbar"),
            QVariantMap{{WBToolbarConfiguration::kItemIdentifiersKey,
                         QVariantList(spaces, WBToolbarConfiguration::kSpaceItemIdentifier)}});
        if (!defaults.synchronize())
            return 1;
    }
    std::printf("notes window with a stored toolbar (%s), settings file of %lld bytes\n",
                qPrintable(QGuiApplication::platformName()),
                static_cast<long long>(QFileInfo(stored).size()));
    openWith(plain, *library, "default toolbar:");
    const QByteArray label = QByteArray::number(spaces) + " stored spaces:";
    openWith(stored, *library, label.constData());
    return 0;
}
