#include "WBNoUpdater.h"

void WBNoUpdater::checkForUpdatesInBackground()
{
    // There is nowhere to look.
}
