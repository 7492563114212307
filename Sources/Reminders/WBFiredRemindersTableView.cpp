#include "WBFiredRemindersTableView.h"

#include <QHeaderView>

WBFiredRemindersTableView::WBFiredRemindersTableView(QWidget* parent)
    : WBFirstResponderTableView(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are drawn on the window's pattern, white for a selected row too.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Highlight, Qt::transparent);
    setPalette(palette);
    viewport()->setAutoFillBackground(false);
    setMouseTracking(true);
    setMinimumHeight(kRowHeight);
}
