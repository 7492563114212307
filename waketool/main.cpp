// wakeplanner: schedules and cancels the wake-from-sleep events of Warblet's reminders on the
// RTC's wake alarm. Installed set-user-ID root in each user's data folder.

#include "WBWakeConfig.h"
#include "WBWakeProcessSystem.h"
#include "WBWakeplanner.h"

int main(int argc, char** argv)
{
    WBWakeProcessSystem system(WB_WAKE_STATE_FOLDER, WB_WAKE_RTC_FOLDER);
    return WBWakeplanner::run(argc, argv, system, WB_WAKE_IDENTITY_TAG);
}
