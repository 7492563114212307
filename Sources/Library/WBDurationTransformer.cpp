/*
 * Turns a number of seconds into clock text, rounding to whole seconds before splitting them into
 * hours, minutes and seconds.
 */
#include "WBDurationTransformer.h"

#include <algorithm>
#include <cmath>
#include <limits>

QVariant WBDurationTransformer::transformedValue(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    // Out-of-range readings are clamped so the conversion stays defined.
    const double rounded = std::round(value.toDouble());
    // NaN passes through clamp unchanged and has no defined conversion to an integer, so it
    // becomes 0 first.
    const double limited = std::isnan(rounded)
                               ? 0.0
                               : std::clamp(rounded, double(std::numeric_limits<qint32>::min()),
                                            double(std::numeric_limits<qint32>::max()));
    const qint32 s = qint32(limited);
    const qint32 hours = s / 3600;
    const qint32 minutes = (s / 60) % 60;
    const qint32 seconds = s % 60;
    // 3725.4 rounds to 3725 and gives "1:02:05"; 59.6 rounds to 60 and gives "1:00".
    if (hours > 0)
        return QString::asprintf("%d:%02d:%02d", hours, minutes, seconds);
    return QString::asprintf("%d:%02d", minutes, seconds);
}
