/*
 * Runs the script named in userInfo on the file named there and waits for its result before the
 * action is reported as ended. A file that is not executable raises an alert, while a script that
 * fails is only logged.
 */
#include "WBAppleScriptActionHandler.h"

#include "WBAlertPresenter.h"
#include "WBLocalizedString.h"
#include "WBLogging.h"
#include "WBScopedCurrentFilepath.h"
#include "WBScriptRunner.h"

#include <QUrl>

QString WBAppleScriptActionHandler::displayName()
{
    return WBLocalizedString("Run custom script");
}

void WBAppleScriptActionHandler::performAction(const QVariantMap& userInfo)
{
    const QString path = userInfo.value(kPathKey).toString();
    const QUrl scriptURL = userInfo.value(kScriptURLKey).toUrl();
    if (scriptURL.isLocalFile()) {
        const QString script = scriptURL.toLocalFile();
        if (WBScriptRunner::isExecutableScript(script)) {
            WBScopedCurrentFilepath current(services().currentFile, path);
            const WBScriptRunner::Result result = WBScriptRunner::run(script, path);
            if (!result.started || result.crashed || result.exitCode != 0)
                WBLog(QStringLiteral("The script %1 ended with status %2 %3")
                          .arg(script, QString::number(result.exitCode), result.errorString));
        } else {
            WBAlert alert;
            alert.title = WBLocalizedString("Invalid File");
            alert.message = WBLocalizedString("The file is not an executable script or program.");
            WBAlertPresenter::runModal(alert);
        }
    }
    // Reached on every path, also when userInfo holds no local file URL and nothing was run, so
    // whoever waits for the end of the action hears of it.
    postDidEndPerformingAction();
}
