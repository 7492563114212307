/*
 * Looks a key up in the user's map, then in the registered one, and converts what it finds by
 * fixed reading rules. A change goes into the user's map, schedules a write and then signals the
 * key. Writes meet in synchronize, whether they come from the timer, from aboutToQuit, from the
 * destructor or from a direct call. A file that exists but does not read as a dictionary blocks
 * writing until a later reload succeeds.
 */
#include "WBUserDefaults.h"

#include "WBBundle.h"
#include "WBPaths.h"
#include "WBPropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

// The leading number of a text, as the platform's intValue reads it: white space, a sign,
// digits; anything after them is ignored and no digits read as 0.
QString leadingNumber(const QString& text, bool allowFraction)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const int start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    if (allowFraction && i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text.at(i).isDigit())
            ++i;
    }
    // Without digits this is empty or a lone sign, which the callers' conversions turn into 0.
    // "-3.7x" gives "-3.7" with a fraction allowed and "-3" without; an exponent is not taken, so
    // "1.5e3" gives "1.5".
    return text.mid(start, i - start);
}

} // namespace

WBUserDefaults& WBUserDefaults::standardUserDefaults()
{
    static WBUserDefaults defaults(WBPaths::preferencesFolder() + QLatin1Char('/') +
                                   WBBundle::identifier() + QStringLiteral(".plist"));
    return defaults;
}

WBUserDefaults::WBUserDefaults(const QString& filePath, QObject* parent)
    : QObject(parent), mFilePath(filePath)
{
    reload();
}

WBUserDefaults::~WBUserDefaults()
{
    // Saves a change still waiting for the timer, whose call is tied to this object and cannot
    // come after it.
    p_writePendingChanges();
}

void WBUserDefaults::registerDefaults(const QVariantMap& registered)
{
    // Registering again replaces the values of the given keys and keeps the others. Neither
    // valueChanged nor a write follows.
    for (auto it = registered.cbegin(); it != registered.cend(); ++it)
        mRegistered.insert(it.key(), it.value());
}

QVariant WBUserDefaults::objectForKey(const QString& key) const
{
    const auto user = mUser.constFind(key);
    if (user != mUser.cend())
        return *user;
    return mRegistered.value(key);
}

qlonglong WBUserDefaults::integerReading(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float:
        // The fraction is cut off towards zero: 2.9 reads as 2 and -2.9 as -2.
        return qlonglong(value.toDouble());
    case QMetaType::QString:
        return leadingNumber(value.toString(), false).toLongLong();
    default:
        // QVariant could convert a byte array by parsing its text, so that type is excluded by
        // name and reads as 0.
        return value.canConvert<qlonglong>() && value.typeId() != QMetaType::QByteArray
                   ? value.toLongLong()
                   : 0;
    }
}

double WBUserDefaults::doubleReading(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return leadingNumber(value.toString(), true).toDouble();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    return value.canConvert<double>() && value.typeId() != QMetaType::QByteArray ? value.toDouble()
                                                                                 : 0.0;
}

bool WBUserDefaults::boolReading(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // The first letter alone decides, so "yes" and "True" are both true. Other text goes by
        // its leading integer: "0.5" reads as false, while the number 0.5 reads as true further
        // down.
        if (text.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive) ||
            text.startsWith(QLatin1Char('T'), Qt::CaseInsensitive))
            return true;
        return integerReading(value) != 0;
    }
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return doubleReading(value) != 0.0;
}

bool WBUserDefaults::boolForKey(const QString& key) const
{
    return boolReading(objectForKey(key));
}

qlonglong WBUserDefaults::integerForKey(const QString& key) const
{
    return integerReading(objectForKey(key));
}

double WBUserDefaults::doubleForKey(const QString& key) const
{
    return doubleReading(objectForKey(key));
}

QString WBUserDefaults::stringForKey(const QString& key) const
{
    // A boolean becomes "1" or "0" here, where QVariant itself would say "true" or "false". Lists,
    // maps, dates and an absent key give an empty string.
    const QVariant value = objectForKey(key);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toString();
    default:
        return QString();
    }
}

void WBUserDefaults::setObject(const QString& key, const QVariant& value)
{
    if (!value.isValid()) {
        // Removing a key the user never set neither schedules a write nor emits a signal.
        if (mUser.remove(key) == 0)
            return;
    } else {
        const auto existing = mUser.constFind(key);
        // An equal value of another type still counts as a change, because the type decides how
        // the reading methods treat it.
        if (existing != mUser.cend() && *existing == value && existing->typeId() == value.typeId())
            return;
        mUser.insert(key, value);
    }
    p_scheduleWrite();
    emit valueChanged(key);
}

void WBUserDefaults::p_scheduleWrite()
{
    // A burst of changes (a window being dragged, the start-up) becomes one write.
    QCoreApplication* application = QCoreApplication::instance();
    // The timer has to be started on this object's own thread. Without an application, or from
    // another thread, the write is done on the spot.
    if (!application || QThread::currentThread() != thread()) {
        synchronize();
        return;
    }
    mWritePending = true;
    if (!mFlushesAtQuit) {
        mFlushesAtQuit = true;
        connect(application, &QCoreApplication::aboutToQuit, this,
                &WBUserDefaults::p_writePendingChanges);
    }
    // A running timer is not restarted, so a steady stream of changes cannot put the write off:
    // changes at 0, 100 and 200 ms are all written at about 250 ms.
    if (mWriteScheduled)
        return;
    mWriteScheduled = true;
    QTimer::singleShot(kWriteDelayMs, this, [this] {
        mWriteScheduled = false;
        p_writePendingChanges();
    });
}

void WBUserDefaults::p_writePendingChanges()
{
    // A direct synchronize or reload may have cleared the flag since the timer was started; there
    // is then nothing to write.
    if (mWritePending)
        synchronize();
}

bool WBUserDefaults::reload()
{
    mWritePending = false;
    mUser.clear();
    mFileIsReadable = true;
    mProblem = Problem::None;
    mProblemReason.clear();
    // A file that does not exist yet means no settings rather than a problem, so a later write may
    // create it.
    if (!QFileInfo::exists(mFilePath))
        return true;
    QString error;
    const QVariant contents = WBPropertyList::readFile(mFilePath, &error);
    if (contents.typeId() != QMetaType::QVariantMap) {
        // A damaged file is kept as it is rather than overwritten by this run's settings.
        mFileIsReadable = false;
        mProblem = Problem::Unreadable;
        mProblemReason = error.isEmpty() ? QStringLiteral("the root is not a dictionary") : error;
        std::fprintf(stderr, "Settings are not read from %s: %s\n", qPrintable(mFilePath),
                     qPrintable(mProblemReason));
        return false;
    }
    mUser = contents.toMap();
    return true;
}

bool WBUserDefaults::synchronize()
{
    mWritePending = false;
    // The refused write leaves mProblem at Unreadable and emits no writeFailed.
    if (!mFileIsReadable)
        return false;
    QString error;
    if (!QDir().mkpath(QFileInfo(mFilePath).absolutePath())) {
        error = QStringLiteral("its folder cannot be made");
    } else if (WBPropertyList::writeFile(mFilePath, mUser, &error)) {
        mProblem = Problem::None;
        mProblemReason.clear();
        return true;
    }
    std::fprintf(stderr, "Settings could not be saved to %s: %s\n", qPrintable(mFilePath),
                 qPrintable(error));
    mProblem = Problem::Unwritable;
    mProblemReason = error;
    emit writeFailed();
    return false;
}
