#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// An error as the application presents it.
struct WBError
{
    QString domain;
    int code = 0;
    QString localizedDescription;
    QString localizedRecoverySuggestion;
    QStringList localizedRecoveryOptions;
};

// Presents errors through the alert presenter after rewriting them: the description stays,
// the error code joins the recovery suggestion, and nothing offers recovery.
namespace WBErrorPresenter {
// Same domain and code; the suggestion becomes "<suggestion>\n\nError code: <code>" (only
// "Error code: <code>" when there was none), and stays as it is for code 0, an error without a
// code; the recovery options are dropped.
WBError willPresentError(const WBError& error);
// Application-modal alert titled by the description.
void presentError(const WBError& error);
// Sheet on the window (application-modal without one).
void presentErrorModalForWindow(const WBError& error, QWidget* window);
} // namespace WBErrorPresenter
