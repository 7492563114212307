/*
 * Applies one fixed set of view options to a table owned by the caller, who chooses nothing but
 * the row height.
 */
#include "WBRowList.h"

#include <QHeaderView>
#include <QTableView>

namespace WBRowList {

void setUp(QTableView* view, int rowHeight)
{
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    view->setShowGrid(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Moves then reach the view with no button held, not just during a drag.
    view->setMouseTracking(true);
}

} // namespace WBRowList
