/*
 * Gives the application its identity, translations and colours when it is constructed, then run
 * takes the launch through a fixed order and enters the event loop. The crash check comes before
 * the log is redirected, because it needs the last run's log as it was left. The quit question is
 * asked after each stage that can show windows. Exceptions that leave an event handler end in
 * notify, which logs them.
 */
#include "WBApplication.h"

#include "WBBundle.h"
#include "WBLocalizedString.h"
#include "WBLogging.h"
#include "WBProgrammingError.h"
#include "WBReadableColors.h"

#include <cstdlib>
#include <ctime>
#include <sys/random.h>

namespace {

void seedRandomGenerator()
{
    unsigned int seed = 0;
    // A failed getrandom returns -1, which this comparison converts to a huge unsigned value, so
    // it falls back on the clock just as a short read does.
    if (getrandom(&seed, sizeof seed, 0) != sizeof seed)
        seed = unsigned(std::time(nullptr));
    srandom(seed);
}

} // namespace

WBApplication::WBApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(WBBundle::name());
    setOrganizationDomain(QStringLiteral("warblet.org"));
    setApplicationVersion(WBBundle::shortVersion());
    setDesktopFileName(WBBundle::identifier());
    // Qt would otherwise end the event loop by itself when the last window closes.
    setQuitOnLastWindowClosed(false);
    WBInstallTranslations(*this);
    WBReadableColors::makeApplicationReadable();
}

int WBApplication::run(const Launch& launch)
{
    if (launch.checkForCrash)
        launch.checkForCrash();
    WBRedirectStandardErrorToLogFilePath(WBMainLogFilePath());
    WBLoadLogLevel();
    if (WBLogLevel > 2)
        WBLog(QStringLiteral("%1 -- %2").arg(QStringLiteral("INFO"), QStringLiteral("Starting")));
    seedRandomGenerator();
    // A quit asked for in the crash-report window is decided once the log is this run's.
    if (launch.shouldEndLaunch && launch.shouldEndLaunch(false))
        return 0;
    if (launch.didFinishLaunching)
        launch.didFinishLaunching();
    if (launch.shouldEndLaunch && launch.shouldEndLaunch(true))
        return 0;
    return exec();
}

bool WBApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const WBProgrammingError& error) {
        WBLog(QStringLiteral("Programming error: %1").arg(error.reason()));
    } catch (const std::exception& error) {
        WBLog(QStringLiteral("Uncaught exception: %1").arg(QString::fromUtf8(error.what())));
    }
    // The event counts as not handled, and the event loop goes on with the next one.
    return false;
}
