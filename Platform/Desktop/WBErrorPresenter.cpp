/*
 * Turns an error into an alert and hands it to the alert presenter, as a modal dialog or as a
 * sheet. Both routes rewrite the error on the way, so callers pass it as it came: one already
 * rewritten would show its code twice.
 */
#include "WBErrorPresenter.h"

#include "WBAlertPresenter.h"

#include <QWidget>

namespace WBErrorPresenter {

namespace {

WBAlert alertFor(const WBError& error, QWidget* window)
{
    const WBError shown = willPresentError(error);
    WBAlert alert;
    alert.title = shown.localizedDescription;
    alert.message = shown.localizedRecoverySuggestion;
    alert.window = window;
    return alert;
}

} // namespace

WBError willPresentError(const WBError& error)
{
    // Starts from an empty error, which is how the recovery options get dropped.
    WBError rewritten;
    rewritten.domain = error.domain;
    rewritten.code = error.code;
    rewritten.localizedDescription = error.localizedDescription;
    // The suggestion and the code are filled in by one arg() call, so a "%2" inside the suggestion
    // is not replaced.
    const QString code = QString::number(error.code);
    // Code 0 is an error that has no code: nothing is added to what it says.
    rewritten.localizedRecoverySuggestion =
        error.code == 0 ? error.localizedRecoverySuggestion
        : error.localizedRecoverySuggestion.isEmpty()
            ? QStringLiteral("Error code: %1").arg(code)
            : QStringLiteral("%1\n\nError code: %2").arg(error.localizedRecoverySuggestion, code);
    return rewritten;
}

void presentError(const WBError& error)
{
    WBAlertPresenter::runModal(alertFor(error, nullptr));
}

void presentErrorModalForWindow(const WBError& error, QWidget* window)
{
    WBAlertPresenter::beginSheet(alertFor(error, window));
}

} // namespace WBErrorPresenter
