/*
 * Copies the action's file into the Desktop folder, which is made on the way when it is missing. A
 * failed copy goes both to the log and to a modal alert with the same error code and text, and the
 * end is announced after that alert has closed.
 */
#include "WBSaveToDesktopActionHandler.h"

#include "WBAlertPresenter.h"
#include "WBFreeName.h"
#include "WBLocalizedString.h"
#include "WBLogging.h"
#include "WBPaths.h"

#include <QDir>
#include <QFileInfo>

QString WBSaveToDesktopActionHandler::displayName()
{
    return WBLocalizedString("Save to Desktop");
}

QString WBSaveToDesktopActionHandler::p_desktopPath()
{
    // A new account may have no Desktop folder yet.
    const QString desktop = WBPaths::desktopFolder();
    // mkpath also makes missing parent folders and leaves an existing folder as it is.
    QDir().mkpath(desktop);
    return desktop;
}

void WBSaveToDesktopActionHandler::performAction(const QVariantMap& userInfo)
{
    const QFileInfo file(userInfo.value(kPathKey).toString());
    // With a kNoteKey entry the file keeps its own name: "Talk.v2.ogg" gives the base "Talk.v2"
    // and the suffix "ogg".
    const QString base =
        userInfo.contains(kNoteKey) ? file.completeBaseName() : WBLocalizedString("Recording");
    const WBFreeName::CopyResult copy =
        WBFreeName::copyToFirstFreeName(file.filePath(), p_desktopPath(), base, file.suffix());
    if (!copy.copied) {
        const QString number = QString::number(copy.errorCode);
        WBLog(QStringLiteral("Problem after executing Save to Desktop: %1 %2")
                  .arg(number, copy.errorMessage));
        WBAlert alert;
        alert.title = WBLocalizedString("Save to Desktop Failed");
        alert.message = WBLocalizedString("Error code %1\n\n%2").arg(number, copy.errorMessage);
        alert.critical = true;
        WBAlertPresenter::runModal(alert);
    }
    postDidEndPerformingAction();
}
