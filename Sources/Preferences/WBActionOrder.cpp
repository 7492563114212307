#include "WBActionOrder.h"

#include <algorithm>

namespace WBActionOrder {

std::optional<QList<double>> keysAfterDrop(const QList<double>& keys, int from, int to)
{
    const int count = int(keys.size());
    if (from < 0 || from >= count)
        return std::nullopt;
    const int row = std::clamp(to, 0, count);
    if (row == from || row == from + 1)
        return std::nullopt;
    const double last = keys.at(count - 1);
    const double newKey = row < count ? keys.at(row) : last + 1.0;
    QList<double> result = keys;
    // Keys are read from the list as it stood before the drop, so no two rows share one.
    for (int p = row; p < count; ++p)
        result[p] = p + 1 < count ? keys.at(p + 1) : last + 1.0;
    result[from] = newKey;
    return result;
}

} // namespace WBActionOrder
