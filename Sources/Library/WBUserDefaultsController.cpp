/*
 * Hands the standard user defaults one table of starting values. main() calls it before the
 * command line is parsed and the application object exists, so nothing here may depend on a
 * running QApplication.
 */
#include "WBUserDefaultsController.h"

#include "WBUserDefaults.h"

namespace WBUserDefaultsController {

void registerDefaults()
{
    // The literal sets the type a value is registered with: true and false go in as booleans, -1
    // and 1 as integers.
    WBUserDefaults::standardUserDefaults().registerDefaults({
        {QStringLiteral("hotkeyStartRecord"), true},
        {QStringLiteral("startAtLogin"), false},
        {QStringLiteral("hideDockAndMenu"), false},
        {QStringLiteral("wakeFromSleep"), true},
        // The title of the sound theme's alarm, as the General pane offers it.
        {QStringLiteral("systemSound"), QStringLiteral("Alarm Clock Elapsed")},
        {QStringLiteral("defaultiTunesPlaylist"), QStringLiteral("Library")},
        {QStringLiteral("selectedEffect"), -1},
        {QStringLiteral("gender"), 1},
        {QStringLiteral("checkUpdateAtStartup"), true},
        {QStringLiteral("WBUpdaterCheckAtLaunch"), false},
        {QStringLiteral("selectedPreviewDeviceUID"), QStringLiteral("None")},
        {QStringLiteral("NSMakeDateFormatters10_4"), true},
        {QStringLiteral("supportServiceHost"), QStringLiteral("www.warblet.org")},
    });
}

} // namespace WBUserDefaultsController
