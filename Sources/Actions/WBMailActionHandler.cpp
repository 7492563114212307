#include "WBMailActionHandler.h"

#include "WBAlertPresenter.h"
#include "WBDesktopLauncher.h"
#include "WBLocalizedString.h"
#include "WBLogging.h"
#include "WBScopedCurrentFilepath.h"

#include <QCoreApplication>

QString WBMailActionHandler::displayName()
{
    return WBLocalizedString("Send Mail");
}

void WBMailActionHandler::performAction(const QVariantMap& userInfo)
{
    const QString path = userInfo.value(kPathKey).toString();
    {
        WBScopedCurrentFilepath current(services().currentFile, path);
        // Not waited for: a mail program that xdg-email runs in the foreground must not hold
        // us up, nor die with us. When none can write the message, the user is told.
        WBDesktopLauncher::launch(
            {{QStringLiteral("xdg-email"), QStringLiteral("--attach"), path}},
            QCoreApplication::instance(), [path](bool worked) {
                if (worked)
                    return;
                WBLog(
                    QStringLiteral("Send Mail: xdg-email found no mail program for %1").arg(path));
                WBAlert alert;
                alert.title = WBLocalizedString("Cannot Send Mail");
                alert.message = WBLocalizedString(
                    "No mail program could write a new message with the recording attached. "
                    "Install a mail program (Thunderbird or Evolution, for example), or choose "
                    "your desktop's default one, and try again.");
                alert.critical = true;
                WBAlertPresenter::beginSheet(alert);
            });
    }
    postDidEndPerformingAction();
}
