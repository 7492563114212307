/*
 * Compares two objects by their valueForKey results, handling missing values and strings before
 * the general variant comparison.
 */
#include "WBSortDescriptor.h"

#include "WBStoreObject.h"

#include <QDateTime>

namespace {

int compareValues(const QVariant& a, const QVariant& b)
{
    // Exactly one missing gives 1 - 0 = 1 or 0 - 1 = -1; both missing gives 0.
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString());
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    // Values that QVariant cannot order count as equal.
    return 0;
}

} // namespace

int WBSortDescriptor::compare(const WBStoreObject& a, const WBStoreObject& b) const
{
    const int result = compareValues(a.valueForKey(key), b.valueForKey(key));
    // Descending order also moves missing values to the end.
    return ascending ? result : -result;
}
