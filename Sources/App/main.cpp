#include "AppDelegate.h"
#include "WBApplication.h"
#include "WBBundle.h"
#include "WBCommandLine.h"
#include "WBCrashLogWriter.h"
#include "WBFontConfiguration.h"
#include "WBLaunch.h"
#include "WBLogging.h"
#include "WBMessageBoxes.h"
#include "WBPulseBackend.h"
#include "WBQuitPath.h"
#include "WBRelaunch.h"
#include "WBScriptingService.h"
#include "WBTerminationSignals.h"
#include "WBUserDefaultsController.h"

#include <csignal>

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

    // Goes after the delegate and the bus name: a relaunch starts the new instance then.
    WBRelaunch relaunch;
    AppDelegate delegate(options);
    WBQuitPath& quit = delegate.quitPath();
    quit.setRelaunchHook(
        [&relaunch] { relaunch.request(QCoreApplication::applicationFilePath()); });
    // From here on the system's quit takes the program's own quit path, also during the
    // launch's alerts, whose event loops serve the signals; nobody answers its questions.
    WBTerminationSignals termination([&quit](int) { quit.quitAskingNothing(); });
    WBScriptingService scripting(delegate.scripting());
    return delegate.launch().run(application, scripting,
                                 urlArguments(QCoreApplication::arguments()));
}
