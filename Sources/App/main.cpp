#include "AppDelegate.h"
#include "WBAlertPresenter.h"
#include "WBApplication.h"
#include "WBBundle.h"
#include "WBCommandLine.h"
#include "WBCrashLogWriter.h"
#include "WBFontConfiguration.h"
#include "WBIconFamily.h"
#include "WBInstanceLock.h"
#include "WBLibrary.h"
#include "WBLocalizedString.h"
#include "WBLogging.h"
#include "WBMessageBoxes.h"
#include "WBPaths.h"
#include "WBPulseBackend.h"
#include "WBQuitPath.h"
#include "WBRelaunch.h"
#include "WBScriptingService.h"
#include "WBSingleInstance.h"
#include "WBSystemTrayProbe.h"
#include "WBTerminationSignals.h"
#include "WBUserDefaultsController.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QtDebug>

#include <csignal>
#include <future>
#include <unistd.h>

namespace {

// Arguments after the options: URLs handed to the application (the support scheme).
QStringList urlArguments(const QStringList& arguments)
{
    QStringList urls;
    for (const QString& argument : arguments.mid(1))
        if (!argument.startsWith(QLatin1Char('-')) && argument.contains(QLatin1Char(':')))
            urls << argument;
    return urls;
}

// Another Warblet of this user holds the library; this one leaves it alone.
void showAlreadyRunning()
{
    WBAlert alert;
    alert.title = WBLocalizedString("Warblet Is Already Running");
    alert.message = WBLocalizedString(
        "Another Warblet is running for this user. Only one can use the library at a time, so "
        "this one quits.");
    alert.buttons = {WBLocalizedString("Quit")};
    qWarning().noquote() << alert.title << "--" << alert.message;
    WBAlertPresenter::runModal(alert);
}

} // namespace

int main(int argc, char** argv)
{
    // Started by a launcher that has gone, a line on standard error (before it goes to the log)
    // must not end the program: a closed pipe is an error to the writer, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // A fatal signal from here on leaves a crash log, which the next launch offers to send.
    if (!WBCrashLogWriter::install(WBCrashLogWriter::folder(), WBBundle::executable()))
        WBLog(QStringLiteral("Crash logs cannot be written in %1").arg(WBCrashLogWriter::folder()));
    WBUserDefaultsController::registerDefaults();
    const WBCommandLine options = WBParseCommandLine(argc, argv);
    // The sound server answers and the fonts are found while the windowing system is set up.
    WBPulseBackend::connectAhead();
    WBFontConfiguration::loadAhead();
    WBApplication application(argc, argv);
    WBMessageBoxes::install();
    const QStringList urls = urlArguments(QCoreApplication::arguments());

    // Goes after the delegate and the bus name: a relaunch starts the new instance then.
    WBRelaunch relaunch;
    AppDelegate delegate(options);
    WBQuitPath& quit = delegate.quitPath();
    quit.setRelaunchHook(
        [&relaunch] { relaunch.request(QCoreApplication::applicationFilePath()); });
    // From here on the system's quit takes the program's own quit path, also during the
    // launch's alerts, whose event loops serve the signals.
    WBTerminationSignals termination([&quit](int) {
        quit.setSkipReminderExistsMsg(true);
        quit.quitApplication();
    });
    WBScriptingService scripting(delegate);
    // One instance per user: a second launch hands its request to the first and ends.
    if (scripting.registerOnBus() == WBScriptingService::Registration::NameTaken)
        return WBSingleInstance::handOff(urls) ? 0 : 1;
    // Without a session bus the name proves nothing; the lock beside the library does.
    const WBInstanceLock instance(WBPaths::applicationSupportFolder() +
                                  QStringLiteral("/.instance-lock"));
    if (!instance.isHeld()) {
        showAlreadyRunning();
        return 1;
    }
    // Only the one instance opens the library and looks for a tray, while the rest starts.
    delegate.library()->openStoresAhead();
    WBSystemTrayProbe::startAhead();
    // A standard control asks every image-format plugin about its first icon; they load here.
    const std::future<void> imageFormats =
        std::async(std::launch::async, [] { QImageReader::supportedImageFormats(); });
    // The font database is filled meanwhile, and the interface font matched: the first
    // window's text finds them ready.
    const std::future<void> fonts =
        std::async(std::launch::async, [] { QFontMetrics(QGuiApplication::font()).height(); });

    // The program's icon is read meanwhile; the windows get it before the first is shown. Each
    // window sends its sizes to the X server; window managers draw none larger than 128 px,
    // and larger views take the icon theme's.
    std::future<QList<QImage>> windowIcon = std::async(
        std::launch::async, [] { return WBIconFamily::images(QStringLiteral("appIcon"), 128); });
    // A quit asked for during a step of the launch (its alerts serve the bus, the signals and
    // the tray) ends the program once that step is over.
    if (!delegate.init())
        return 1;
    if (delegate.shouldEndLaunch())
        return 0;
    delegate.awakeFromNib();
    if (delegate.shouldEndLaunch())
        return 0;
    return application.run(
        [&delegate, &application, &windowIcon, urls] {
            application.setWindowIcon(WBIconFamily::icon(windowIcon.get()));
            delegate.applicationDidFinishLaunching();
            for (const QString& url : urls)
                delegate.handleGetURL(url);
        },
        [&delegate](bool lastStep) { return delegate.shouldEndLaunch(lastStep); });
}
