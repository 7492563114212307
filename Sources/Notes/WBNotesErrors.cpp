/*
 * Shows the two rename alerts through one helper, so they share the title, with the refused name
 * in it, and differ only in the message.
 */
#include "WBNotesErrors.h"

#include "WBAlertPresenter.h"
#include "WBLocalizedString.h"

namespace {

void showRenameAlert(const QString& name, const char* message)
{
    WBAlert alert;
    alert.title = WBLocalizedString("The name \"%1\" cannot be used.").arg(name);
    // Callers pass the untranslated text; it is looked up here.
    alert.message = WBLocalizedString(message);
    alert.critical = true;
    WBAlertPresenter::runModal(alert);
}

} // namespace

void WBError_FileAlreadyExists(const QString& name)
{
    showRenameAlert(name, "A note with the same name already exists in the same folder.");
}

void WBError_CouldNotRenameFileToName(const QString& name)
{
    showRenameAlert(name, "Try using another name, with fewer characters or no punctuation marks.");
}
