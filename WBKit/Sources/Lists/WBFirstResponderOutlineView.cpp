/*
 * Passes a tree view's focus events on to the shared notification helper.
 */
#include "WBFirstResponderOutlineView.h"

#include "WBFirstResponderNotifications.h"

WBFirstResponderOutlineView::WBFirstResponderOutlineView(QWidget* parent) : QTreeView(parent) {}

void WBFirstResponderOutlineView::focusInEvent(QFocusEvent* event)
{
    // The base class goes first, so its own focus handling has run before the notification is
    // posted.
    QTreeView::focusInEvent(event);
    WBPostFirstResponderChange(this, event);
}

void WBFirstResponderOutlineView::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    WBPostFirstResponderChange(this, event);
}
