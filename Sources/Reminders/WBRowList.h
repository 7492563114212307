#pragma once

class QTableView;

// The reminders' lists: one stretched column of fixed-height rows drawn by their cells, no
// header or grid, one row selected at a time, nothing edited in place.
namespace WBRowList {
void setUp(QTableView* view, int rowHeight);
} // namespace WBRowList
