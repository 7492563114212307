/*
 * Turns wake requests into runs of the installed tool, with one flag for each operation: "-s"
 * places an event, "-d" cancels one and "-x" cancels all. These runs go through
 * p_executeWakeplannerWithArgument, which does nothing while the setting is off or the tool is
 * absent. Installing takes a separate path: the shipped file is checked, then run through the
 * authorizer with "-i". mStarted records that the first add or single cancel has done its start-up
 * work, and mInstalling keeps a second install from starting inside the first.
 */
#include "WBWakeplannerManager.h"

#include "WBAdminAuthorizer.h"
#include "WBErrorPresenter.h"
#include "WBLocalizedString.h"
#include "WBLogging.h"
#include "WBShippedWakeplanner.h"
#include "WBToolRunner.h"
#include "WBUserDefaults.h"
#include "WBWakeplannerDigest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kReferenceEpochSeconds = 978307200; // 2001-01-01 00:00:00 GMT
constexpr qint64 kLeadMs = 60000;

QString homeFolder()
{
    // QDir::homePath() follows the HOME variable, so it serves only when the user has no password
    // entry.
    if (const passwd* entry = ::getpwuid(::getuid()))
        return QFile::decodeName(entry->pw_dir);
    return QDir::homePath();
}

} // namespace

QString WBWakeplannerManager::Paths::installedTool() const
{
    return dataFolder + QStringLiteral("/Warblet/wakeplanner");
}

WBWakeplannerManager::Paths WBWakeplannerManager::defaultPaths()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    // cleanPath folds the ".." as text, so a program in /opt/x/bin looks under /opt/x. The copy
    // beside the program is the fallback when nothing exists there.
    const QString installed = QDir::cleanPath(
        programFolder + QStringLiteral("/../" WB_INSTALL_LIBEXEC_SUBDIR "/wakeplanner"));
    Paths paths;
    paths.shippedTool =
        QFileInfo::exists(installed) ? installed : programFolder + QStringLiteral("/wakeplanner");
    paths.dataFolder = homeFolder() + QStringLiteral("/.local/share");
    return paths;
}

WBWakeplannerManager::WBWakeplannerManager(Paths paths, WBToolRunner& runner,
                                           WBAdminAuthorizer& authorizer,
                                           WBAlertPresenter::Presenter presentAlert,
                                           std::function<void()> quitApplication,
                                           const WBUserDefaults& defaults, QObject* parent)
    : QObject(parent), mPaths(std::move(paths)), mRunner(runner), mAuthorizer(authorizer),
      mPresentAlert(std::move(presentAlert)), mQuitApplication(std::move(quitApplication)),
      mDefaults(defaults)
{
    // The runner, authorizer and defaults are kept by reference, and this connection uses them as
    // late as the quit, so they must outlive this object or at least that signal.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this,
                &WBWakeplannerManager::p_applicationWillTerminate);
}

qint64 WBWakeplannerManager::wakeSeconds(const QDateTime& date)
{
    // Half a second rounds up, also before 1970.
    const qint64 ms = date.toMSecsSinceEpoch() + 500;
    // Division truncates toward zero, so a negative remainder takes one more second off. A date at
    // -1501 ms becomes -1001, giving -1 and then -2, while -1500 ms becomes -1000 and stays -1.
    const qint64 seconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
    return seconds - kReferenceEpochSeconds;
}

void WBWakeplannerManager::addWakePowerEventWithReminder(const QDateTime& date)
{
    WBLog(QStringLiteral("Adding wake power event"));
    // The first request may already have asked for the install inside p_startIfNeeded; the answer
    // keeps this call from asking a second time straight after a refusal. Later requests get false
    // and ask here.
    const bool askedAlready = p_startIfNeeded();
    if (!askedAlready && !p_isWakeplannerInstalled() && p_wakeFromSleep())
        p_installWakeplanner();
    // No wake event for a reminder that rings within the next minute.
    if (QDateTime::currentDateTimeUtc().msecsTo(date) <= kLeadMs)
        return;
    const int status =
        p_executeWakeplannerWithArgument(QStringLiteral("-s%1").arg(wakeSeconds(date)));
    // Zero also stands for a run skipped because the setting is off or the tool is missing, so
    // neither raises this alert. The runner's negative answers, for a tool that did not start or
    // could not be ended, do raise it.
    if (status == 0)
        return;
    WBError error;
    error.domain = QStringLiteral("WBErrorDomain");
    error.code = kScheduleErrorCode;
    error.localizedDescription =
        WBLocalizedString("Could not schedule your computer to awake from sleep");
    error.localizedRecoverySuggestion =
        WBLocalizedString("Please contact Wickbourne about this problem. (wakeplanner error %1).")
            .arg(status);
    const WBError shown = WBErrorPresenter::willPresentError(error);
    WBAlert alert;
    alert.title = shown.localizedDescription;
    alert.message = shown.localizedRecoverySuggestion;
    mPresentAlert(alert);
}

void WBWakeplannerManager::removeWakePowerEventWithReminder(const QDateTime& date)
{
    WBLog(QStringLiteral("Removing wake power event"));
    // A cancel can be the first request too, and then it also brings the install question and the
    // "-x" run before its own "-d".
    p_startIfNeeded();
    p_executeWakeplannerWithArgument(QStringLiteral("-d%1").arg(wakeSeconds(date)));
}

void WBWakeplannerManager::removeAllWakePowerEvents()
{
    // A run that placed nothing has nothing to cancel, and asks for no install at its end.
    if (mStarted)
        p_executeWakeplannerWithArgument(QStringLiteral("-x"));
}

bool WBWakeplannerManager::p_startIfNeeded()
{
    if (mStarted)
        return false;
    // Set before the install, whose alerts can let another request in; that request must not start
    // everything again.
    mStarted = true;
    const bool asking = !p_isWakeplannerInstalled() && p_wakeFromSleep();
    if (asking)
        p_installWakeplanner();
    // This has to come before the first "-s" of the run, since it would cancel that event along
    // with the old ones.
    p_executeWakeplannerWithArgument(QStringLiteral("-x"));
    return asking;
}

int WBWakeplannerManager::p_executeWakeplannerWithArgument(const QString& argument, int timeoutMs)
{
    // Both conditions are looked up at each call, so a changed setting or a removed tool counts
    // from the next request on.
    if (!p_wakeFromSleep() || !p_isWakeplannerInstalled())
        return 0;
    return mRunner.run(mPaths.installedTool(), {argument}, timeoutMs);
}

bool WBWakeplannerManager::p_isWakeplannerInstalled() const
{
    const QByteArray path = QFile::encodeName(mPaths.installedTool());
    struct stat info;
    // lstat looks at the entry itself; with stat, a link to some other set-user-ID program of
    // root's would pass.
    return ::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == 0 &&
           (info.st_mode & S_ISUID) && ::access(path.constData(), X_OK) == 0;
}

bool WBWakeplannerManager::p_isWakeplannerTempered(const WBShippedWakeplanner& tool,
                                                   QString* unchecked) const
{
    // The caller must hand in an empty string, because md5Digest writes to it only when the digest
    // cannot be computed, and any text in it is taken as that case.
    const QString digest = tool.md5Digest(unchecked);
    if (!unchecked->isEmpty())
        return false;
    // An empty digest without a reason means the file is missing, unreadable or empty, and counts
    // as tampered.
    return digest.isEmpty() || digest != QLatin1String(kWBWakeplannerDigest);
}

bool WBWakeplannerManager::p_installWakeplanner()
{
    // An alert's event loop may bring another request meanwhile.
    if (mInstalling)
        return false;
    mInstalling = true;
    // Clears the flag on every way out of the loop below, or no later install could begin.
    const auto done = qScopeGuard([this] { mInstalling = false; });

    for (;;) {
        // Opened anew on each pass, so after "Try Again" the checks apply to the file as it is
        // then. The descriptor stays open until the authorized run has returned.
        const WBShippedWakeplanner tool(mPaths.shippedTool);
        QString unchecked;
        if (p_isWakeplannerTempered(tool, &unchecked)) {
            WBAlert alert;
            alert.title = WBLocalizedString("Awake From Sleep Helper Utility Tampered");
            alert.message = WBLocalizedString("Please contact Wickbourne immediately.");
            alert.buttons = {WBLocalizedString("Quit")};
            alert.critical = true;
            mPresentAlert(alert);
            mQuitApplication();
            return false;
        }
        if (!unchecked.isEmpty()) {
            WBLog(QStringLiteral("Not installing the wake helper tool %1: its digest cannot be "
                                 "checked, %2")
                      .arg(tool.path(), unchecked));
            p_presentCouldNotSetup();
            return false;
        }
        // Root would run whatever file the path names when the authorized run starts. The
        // tool stays as it is for the run: said once, as its alert asks for a restart.
        if (!tool.isRootsAlone()) {
            if (!mUntrustedToolSaid) {
                WBLog(QStringLiteral("Not installing the wake helper tool %1: others than root "
                                     "may change it or a folder above it")
                          .arg(tool.path()));
                mUntrustedToolSaid = true;
                p_presentCouldNotSetup();
            }
            return false;
        }
        // Made with this user's rights before the authorized run, so a folder created here belongs
        // to the user.
        QDir().mkpath(mPaths.dataFolder + QStringLiteral("/Warblet"));

        // Flag and folder form a single argument, such as "-i/home/u/.local/share".
        const WBAdminAuthorizer::Result result =
            mAuthorizer.runWithAdminRights(tool.path(), {QStringLiteral("-i") + mPaths.dataFolder});
        if (result.outcome == WBAdminAuthorizer::Outcome::Dismissed) {
            WBAlert alert;
            alert.title = WBLocalizedString("Authorization Request for Awake From Sleep Cancelled");
            alert.message = WBLocalizedString("Warblet needs your password to setup your "
                                              "computer to awake from sleep for your reminders.");
            alert.buttons = {WBLocalizedString("Try Again"), WBLocalizedString("Cancel")};
            alert.critical = true;
            // The presenter answers the index of the button: 0 is "Try Again", the first in the
            // list, and the loop starts over. Other answers give up until the next request.
            if (mPresentAlert(alert) == 0)
                continue;
            return false;
        }
        // Nobody could be asked: nothing to say to the user, who was asked nothing.
        if (result.outcome == WBAdminAuthorizer::Outcome::Unavailable) {
            if (!mUnavailableLogged)
                WBLog(QStringLiteral("The wake helper tool cannot be installed: no administrator "
                                     "authorization can be asked for (%1)")
                          .arg(result.message));
            mUnavailableLogged = true;
            return false;
        }
        // An exit status of 0 is not enough; the installed file must also pass the same test that
        // later runs depend on.
        if (result.outcome == WBAdminAuthorizer::Outcome::Ran && result.status == 0 &&
            p_isWakeplannerInstalled())
            return true;
        // Outcomes other than a finished run skip this log line but still lead to the alert.
        if (result.outcome == WBAdminAuthorizer::Outcome::Ran)
            WBLog(QStringLiteral("The wake helper tool was not installed (wakeplanner error %1): "
                                 "%2")
                      .arg(QString::number(result.status), result.message));
        p_presentCouldNotSetup();
        return false;
    }
}

void WBWakeplannerManager::p_presentCouldNotSetup()
{
    WBAlert alert;
    alert.title = WBLocalizedString("Could Not Setup Awake From Sleep");
    alert.message = WBLocalizedString("Warblet will not awake your computer from sleep. If you "
                                      "wish to authorize again, please restart the program.");
    alert.critical = true;
    mPresentAlert(alert);
}

bool WBWakeplannerManager::p_wakeFromSleep() const
{
    return mDefaults.boolForKey(QStringLiteral("wakeFromSleep"));
}

void WBWakeplannerManager::p_applicationWillTerminate()
{
    // Blocks the quit for 1.5 s at most instead of the usual 30 s, and drops the status, so a
    // failure here shows no alert.
    if (mStarted)
        p_executeWakeplannerWithArgument(QStringLiteral("-x"), kQuitRunTimeLimitMs);
}
