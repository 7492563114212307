/*
 * Lets QTableView handle each focus change first, then hands the view and the event to
 * WBPostFirstResponderChange, which both overrides share.
 */
#include "WBFirstResponderTableView.h"

#include "WBFirstResponderNotifications.h"

WBFirstResponderTableView::WBFirstResponderTableView(QWidget* parent) : QTableView(parent) {}

void WBFirstResponderTableView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    WBPostFirstResponderChange(this, event);
}

void WBFirstResponderTableView::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    WBPostFirstResponderChange(this, event);
}
