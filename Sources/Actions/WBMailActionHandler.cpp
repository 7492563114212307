#include "WBMailActionHandler.h"

#include "WBLocalizedString.h"
#include "WBLogging.h"
#include "WBScopedCurrentFilepath.h"

#include <QProcess>

QString WBMailActionHandler::displayName()
{
    return WBLocalizedString("Send Mail");
}

void WBMailActionHandler::performAction(const QVariantMap& userInfo)
{
    const QString path = userInfo.value(kPathKey).toString();
    {
        WBScopedCurrentFilepath current(services().currentFile, path);
        // Detached: a mail client that xdg-email runs in the foreground must not hold us up,
        // nor die with us.
        if (!QProcess::startDetached(QStringLiteral("xdg-email"),
                                     {QStringLiteral("--attach"), path}))
            WBLog(QStringLiteral("Send Mail: xdg-email could not be started"));
    }
    postDidEndPerformingAction();
}
