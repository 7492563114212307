/*
 * Reports the action as ended at once, without reading the user info.
 */
#include "WBRemindActionHandler.h"

#include "WBLocalizedString.h"

QString WBRemindActionHandler::displayName()
{
    return WBLocalizedString("Remind");
}

void WBRemindActionHandler::performAction(const QVariantMap&)
{
    postDidEndPerformingAction();
}
