#include "WBFiredRemindersTableView.h"

#include "WBRowList.h"

WBFiredRemindersTableView::WBFiredRemindersTableView(QWidget* parent)
    : WBFirstResponderTableView(parent)
{
    WBRowList::setUp(this, kRowHeight);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are drawn on the window's pattern, white for a selected row too.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Highlight, Qt::transparent);
    setPalette(palette);
    viewport()->setAutoFillBackground(false);
    setMinimumHeight(kRowHeight);
}
