#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QMimeData;

// The rows a drag of list rows carries under its private type: a property list of the row
// numbers in the list's order.
namespace WBMovedRows {
QByteArray rowsData(const QList<int>& rows);
// Empty when the drag has no such type or its data is not a list of row numbers.
QList<int> rowsOf(const QMimeData* data, const QString& type);
} // namespace WBMovedRows
