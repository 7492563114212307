#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

// Value types of model attributes, the error a store operation reports, and the date
// encoding both stores share.
enum class WBAttributeType
{
    String,
    Integer32,
    Integer64,
    Double,
    Boolean,
    Date,
    Binary
};

struct WBStoreError
{
    QString description; // one sentence for the alert title
    QString detail;      // what the lower layer said, may be empty
};

namespace WBStoreDate {
// Seconds since 1 January 2001 00:00 GMT, the reference date of the stored files.
double secondsSinceReferenceDate(const QDateTime& date);
// The moment back, kept to the millisecond.
QDateTime fromSecondsSinceReferenceDate(double seconds);
} // namespace WBStoreDate
