#pragma once

#include <QVariant>

class QAbstractItemModel;
class QItemSelectionModel;

// Selection helpers for a list model and its selection model, where the model's rows are the
// arranged objects and a row's object is its first column's data under a role.
namespace WBArrayControllerAdditions {

// The lowest selected row; -1 when nothing is selected or nothing is arranged.
int selectedRow(const QItemSelectionModel* selection);

// The object of the lowest selected row; an invalid QVariant when nothing is selected or
// nothing is arranged.
QVariant selectedObject(const QItemSelectionModel* selection, int role = Qt::UserRole);

// Selects the first row whose object equals object, alone; clears the selection when none does.
void setSelectedObject(QItemSelectionModel* selection, const QVariant& object,
                       int role = Qt::UserRole);

// Removes every arranged row.
void removeAllObjects(QAbstractItemModel* model);

} // namespace WBArrayControllerAdditions
