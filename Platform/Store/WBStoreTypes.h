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

// The codes of store errors (the values of the matching file and validation errors of the
// platform this library stands in for).
namespace WBStoreErrorCode {
constexpr int CouldNotOpen = 256;   // a store file could not be read
constexpr int WrongFormat = 259;    // a store file is damaged or not a store
constexpr int CouldNotSave = 512;   // a store file could not be written
constexpr int DeleteRefused = 1550; // an object refused to be deleted
} // namespace WBStoreErrorCode

struct WBStoreError
{
    QString description; // one sentence for the alert title
    QString detail;      // what the lower layer said, may be empty
    int code = 0;        // one of WBStoreErrorCode
};

namespace WBStoreDate {
// Seconds since 1 January 2001 00:00 GMT, the reference date of the stored files.
double secondsSinceReferenceDate(const QDateTime& date);
// The moment back, kept to the millisecond.
QDateTime fromSecondsSinceReferenceDate(double seconds);
} // namespace WBStoreDate
