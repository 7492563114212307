/*
 * Turns a widget's focus events into notifications on the default notification center.
 */
#include "WBFirstResponderNotifications.h"

#include "WBNotificationCenter.h"

#include <QFocusEvent>

void WBPostFirstResponderChange(const QWidget* view, const QFocusEvent* event)
{
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // One function serves both directions, as gotFocus tells a focus-in event from a focus-out
    // event.
    const char* name = event->gotFocus() ? kWBWillBecomeFirstResponderNotification
                                         : kWBWillResignFirstResponderNotification;
    WBNotificationCenter::defaultCenter().post(QString::fromLatin1(name), view);
}
