/*
 * Works in two halves around a sheet that does not block: performAction opens it and returns, and
 * sheetDidEnd does the rest when it closes. keepAliveUntilDone and releaseSelf bracket the time
 * between them, in which the handler has to exist.
 */
#include "WBiTunesActionHandler.h"

#include "WBAlertPresenter.h"
#include "WBLocalizedString.h"
#include "WBMusicLibrary.h"
#include "WBUserDefaults.h"
#include "WBiTunesSheetController.h"

#include <QApplication>

WBiTunesActionHandler::~WBiTunesActionHandler()
{
    // The sheet may already have been deleted with its parent window; the QPointer is null then.
    delete mWindowController;
}

QString WBiTunesActionHandler::displayName()
{
    return WBLocalizedString("Send to Music Library");
}

void WBiTunesActionHandler::performAction(const QVariantMap& userInfo)
{
    keepAliveUntilDone();
    if (!mWindowController)
        mWindowController = new WBiTunesSheetController(QApplication::activeWindow());
    // The sheet is kept for further runs, so a lasting connection would call sheetDidEnd again
    // with the userInfo of earlier runs.
    connect(
        mWindowController, &QDialog::finished, this,
        [this, userInfo](int result) { sheetDidEnd(result, userInfo); }, Qt::SingleShotConnection);
    mWindowController->open();
}

void WBiTunesActionHandler::sheetDidEnd(int returnCode, const QVariantMap& userInfo)
{
    if (returnCode != QDialog::Rejected) {
        const QString playlist = mWindowController->selectedPlaylist();
        // Stored before the file is added, so the choice is remembered even when adding fails.
        WBUserDefaults::standardUserDefaults().setObject(QStringLiteral("defaultiTunesPlaylist"),
                                                         playlist);
        const WBMusicLibrary::AddResult result =
            WBMusicLibrary::addFile(userInfo.value(kPathKey).toString(), playlist);
        if (!result.added) {
            WBAlert alert;
            alert.title = WBLocalizedString("Send to Music Library Failed");
            alert.message = result.errorMessage;
            alert.critical = true;
            WBAlertPresenter::runModal(alert);
        }
    }
    releaseSelf();
    postDidEndPerformingAction();
}
