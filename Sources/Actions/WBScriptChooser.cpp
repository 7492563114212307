/*
 * Supplies the file dialog as a replaceable function and tests a chosen path with WBScriptRunner's
 * own check.
 */
#include "WBScriptChooser.h"

#include "WBAlertPresenter.h"
#include "WBLocalizedString.h"
#include "WBScriptRunner.h"

#include <QFileDialog>

namespace WBScriptChooser {

Chooser fileDialog()
{
    return [](QWidget* parent, const QString& folder) {
        return QFileDialog::getOpenFileName(parent, WBLocalizedString("Select Script"), folder);
    };
}

// An empty path, as from a cancelled dialog, is no regular file and raises the alert too, so a
// caller has to drop it first.
bool acceptScript(const QString& path, QWidget* window)
{
    if (WBScriptRunner::isExecutableScript(path))
        return true;
    WBAlert alert;
    alert.title = WBLocalizedString("Invalid File");
    alert.message = WBLocalizedString("The file is not an executable script or program.");
    alert.critical = true;
    alert.window = window;
    WBAlertPresenter::runModal(alert);
    return false;
}

} // namespace WBScriptChooser
