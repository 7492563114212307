/*
 * Converts dates to seconds since the reference date and back.
 */
#include "WBStoreTypes.h"

#include <cmath>

namespace {
constexpr qint64 referenceDateMSecs = 978307200000LL; // 2001-01-01T00:00:00Z
}

namespace WBStoreDate {

double secondsSinceReferenceDate(const QDateTime& date)
{
    // One and a half seconds after the reference date, 978307201500 - 978307200000 = 1500, gives
    // 1.5.
    return double(date.toMSecsSinceEpoch() - referenceDateMSecs) / 1000.0;
}

QDateTime fromSecondsSinceReferenceDate(double seconds)
{
    // Rounding, not truncating, absorbs small floating-point errors in the product.
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0) + referenceDateMSecs,
                                          Qt::UTC);
}

} // namespace WBStoreDate
