/*
 * Watches the settings for read and write problems and passes each to one report function, which
 * logs it and shows an alert the first time only. A problem from before start is picked up by
 * asking for it, later ones arrive by signal.
 */
#include "WBSettingsWarning.h"

#include "WBAlertPresenter.h"
#include "WBLocalizedString.h"
#include "WBLogging.h"
#include "WBUserDefaults.h"

WBSettingsWarning::WBSettingsWarning(WBUserDefaults& defaults, QObject* parent)
    : QObject(parent), mDefaults(defaults)
{
}

void WBSettingsWarning::start()
{
    // A second call to start does not connect again, so a failure is not logged twice.
    connect(&mDefaults, &WBUserDefaults::writeFailed, this, &WBSettingsWarning::p_report,
            Qt::UniqueConnection);
    // The signal cannot tell of a problem that came up before the connection was made.
    if (mDefaults.problem() != WBUserDefaults::Problem::None)
        p_report();
}

void WBSettingsWarning::p_report()
{
    const bool unreadable = mDefaults.problem() == WBUserDefaults::Problem::Unreadable;
    WBLog(QStringLiteral("Settings are not kept: %1 %2: %3")
              .arg(unreadable ? QStringLiteral("cannot read") : QStringLiteral("cannot write"),
                   mDefaults.filePath(), mDefaults.problemReason()));
    // Checked after the log line, so repeated problems still reach the log.
    if (mWarned)
        return;
    // Set before the alert is shown, so a failure reported while it is up opens no second one.
    mWarned = true;
    WBAlert alert;
    if (unreadable) {
        alert.title = WBLocalizedString("Settings Cannot Be Read");
        alert.message =
            WBLocalizedString("The settings file \u201c%1\u201d could not be read (%2). It is left "
                              "as it is, and the settings changed from now on will not be kept.")
                .arg(mDefaults.filePath(), mDefaults.problemReason());
    } else {
        alert.title = WBLocalizedString("Settings Cannot Be Saved");
        alert.message =
            WBLocalizedString("The settings file \u201c%1\u201d could not be written (%2). The "
                              "settings changed in this run will not be kept.")
                .arg(mDefaults.filePath(), mDefaults.problemReason());
    }
    // Shown without holding up the launch or whatever changed a setting.
    WBAlertPresenter::beginSheet(alert);
}
