/*
 * Packs row numbers into an XML property list for a drag and unpacks them on the drop.
 */
#include "WBMovedRows.h"

#include "WBPropertyList.h"

#include <QMimeData>
#include <QVariantList>

namespace WBMovedRows {

QByteArray rowsData(const QList<int>& rows)
{
    QVariantList numbers;
    for (int row : rows)
        numbers.append(qlonglong(row));
    return WBPropertyList::toXml(numbers);
}

QList<int> rowsOf(const QMimeData* data, const QString& type)
{
    QList<int> rows;
    if (!data || !data->hasFormat(type))
        return rows;
    const QVariant list = WBPropertyList::fromXml(data->data(type));
    if (list.typeId() != QMetaType::QVariantList)
        return rows;
    for (const QVariant& row : list.toList()) {
        // rowsData writes qlonglong, so no other type is accepted; one wrong entry empties the
        // whole result instead of losing just that row.
        if (row.typeId() != QMetaType::LongLong)
            return {};
        rows.append(int(row.toLongLong()));
    }
    return rows;
}

} // namespace WBMovedRows
