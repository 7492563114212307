/*
 * Turns stored values into the text shown for them: file names, counts, sizes and durations. Each
 * transformer works on its argument alone and keeps no state. WBInitializeValueTransformers
 * registers one shared instance of each under its class name, and has to run before anything looks
 * them up by name.
 */
#include "WBValueTransformers.h"

#include "WBLocalizedString.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

namespace {

// Zero gives an empty text rather than "0 Notes", and so does a value that does not convert to a
// number, since toInt then answers 0.
QString countPhrase(const QVariant& value, const char* one, const char* many)
{
    const int n = value.toInt();
    if (n == 0)
        return QString::fromLatin1("");
    if (n == 1)
        return WBLocalizedString(one);
    return WBLocalizedString(many).arg(n);
}

// The format's "%0.1f", independent of the C locale.
QString oneDecimal(double value, const char* unit)
{
    return QString::number(value, 'f', 1) + QLatin1Char(' ') + QLatin1String(unit);
}

} // namespace

QVariant WBLastPathComponent::transformedValue(const QVariant& value) const
{
    const QString path = value.toString();
    // QFileInfo answers an empty file name for a path that ends in a slash, so one slash is taken
    // off first: "/tmp/takes/" gives "takes". The root "/" is kept as it is.
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        return QFileInfo(path.chopped(1)).fileName();
    return path == QLatin1String("/") ? path : QFileInfo(path).fileName();
}

QVariant WBRemindersCount::transformedValue(const QVariant& value) const
{
    return countPhrase(value, "1 Reminder", "%1 Reminders");
}

QVariant WBNotesCount::transformedValue(const QVariant& value) const
{
    return countPhrase(value, "1 Note", "%1 Notes");
}

QVariant WBFileSizeTransformer::transformedValue(const QVariant& value) const
{
    const double bytes = value.toDouble();
    if (bytes < 0)
        return QStringLiteral("0.0 KB");
    // Each unit is worked out from the previous one already rounded to a tenth, and the limits are
    // tested on the rounded value. 1536 bytes give "1.5 KB"; 102400 bytes are 100 KB, no longer
    // below the limit, and give "0.1 MB".
    const double k = std::round(bytes / 1024 * 10) / 10;
    if (k < 100)
        return oneDecimal(k, "KB");
    const double m = std::round(k / 1024 * 10) / 10;
    if (m < 1000)
        return oneDecimal(m, "MB");
    // From 1000 MB on, so 1000 MB gives "1.0 GB"; there is no larger unit.
    const double g = std::round(m / 1024 * 10) / 10;
    return oneDecimal(g, "GB");
}

QVariant WBDurationTransformer::transformedValue(const QVariant& value) const
{
    // No value stays no value, apart from a duration of zero, which gives "0:00".
    if (!value.isValid() || value.isNull())
        return QVariant();
    // Out-of-range readings are clamped so the conversion stays defined.
    const double rounded = std::round(value.toDouble());
    // NaN is tested first because clamp would not bring it into range, and converting it to an
    // integer is undefined.
    const double limited = std::isnan(rounded)
                               ? 0.0
                               : std::clamp(rounded, double(std::numeric_limits<qint32>::min()),
                                            double(std::numeric_limits<qint32>::max()));
    // Rounding to whole seconds came before the split, so 59.6 gives "1:00" and not "0:60". 3725
    // splits into 1, 2 and 5 and gives "1:02:05"; below an hour the hours are left out, so 65
    // gives "1:05".
    const qint32 s = qint32(limited);
    const qint32 hours = s / 3600;
    const qint32 minutes = (s / 60) % 60;
    const qint32 seconds = s % 60;
    if (hours > 0)
        return QString::asprintf("%d:%02d:%02d", hours, minutes, seconds);
    return QString::asprintf("%d:%02d", minutes, seconds);
}

void WBInitializeValueTransformers()
{
    WBValueTransformer::setValueTransformerForName(std::make_shared<WBLastPathComponent>(),
                                                   QStringLiteral("WBLastPathComponent"));
    WBValueTransformer::setValueTransformerForName(std::make_shared<WBRemindersCount>(),
                                                   QStringLiteral("WBRemindersCount"));
    WBValueTransformer::setValueTransformerForName(std::make_shared<WBNotesCount>(),
                                                   QStringLiteral("WBNotesCount"));
    WBValueTransformer::setValueTransformerForName(std::make_shared<WBFileSizeTransformer>(),
                                                   QStringLiteral("WBFileSizeTransformer"));
    WBValueTransformer::setValueTransformerForName(std::make_shared<WBDurationTransformer>(),
                                                   QStringLiteral("WBDurationTransformer"));
}
