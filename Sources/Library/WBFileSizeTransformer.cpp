/*
 * Picks the unit for a byte count by dividing by 1024 step by step, rounding to a tenth at each
 * step.
 */
#include "WBFileSizeTransformer.h"

#include <cmath>

namespace {

// The format's "%0.1f", independent of the C locale.
QString oneDecimal(double value, const char* unit)
{
    return QString::number(value, 'f', 1) + QLatin1Char(' ') + QLatin1String(unit);
}

} // namespace

QVariant WBFileSizeTransformer::transformedValue(const QVariant& value) const
{
    const double bytes = value.toDouble();
    if (bytes < 0)
        return QStringLiteral("0.0 KB");
    // The limits are compared with the rounded figure, so the text never reads "100.0 KB": 102400
    // bytes make k 100.0, which goes on to "0.1 MB".
    const double k = std::round(bytes / 1024 * 10) / 10;
    if (k < 100)
        return oneDecimal(k, "KB");
    const double m = std::round(k / 1024 * 10) / 10;
    if (m < 1000)
        return oneDecimal(m, "MB");
    const double g = std::round(m / 1024 * 10) / 10;
    return oneDecimal(g, "GB");
}
