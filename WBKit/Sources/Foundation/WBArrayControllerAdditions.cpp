/*
 * Maps between a Qt selection and the object it stands for, reading objects from column 0 of
 * top-level rows.
 */
#include "WBArrayControllerAdditions.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>

namespace WBArrayControllerAdditions {

int selectedRow(const QItemSelectionModel* selection)
{
    if (selection == nullptr || selection->model() == nullptr ||
        selection->model()->rowCount() == 0)
        return -1;
    int row = -1;
    // There is an index for each selected cell, in no promised order, so the minimum is searched
    // for. Child rows are passed over because their numbers count from their own parent.
    for (const QModelIndex& index : selection->selectedIndexes())
        if (index.parent() == QModelIndex() && (row < 0 || index.row() < row))
            row = index.row();
    return row;
}

QVariant selectedObject(const QItemSelectionModel* selection, int role)
{
    const int row = selectedRow(selection);
    // A row of 0 or more implies that selection and its model are not null.
    return row < 0 ? QVariant() : selection->model()->index(row, 0).data(role);
}

void setSelectedObject(QItemSelectionModel* selection, const QVariant& object, int role)
{
    const QAbstractItemModel* model = selection->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(role) == object) {
            // Rows widens the selection from this cell to all columns of the row.
            selection->select(index,
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return;
        }
    }
    selection->clearSelection();
}

void removeAllObjects(QAbstractItemModel* model)
{
    model->removeRows(0, model->rowCount());
}

} // namespace WBArrayControllerAdditions
