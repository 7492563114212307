/*
 * Finds crash logs modified after the date kept in the user defaults and offers their last entries
 * for sending. checkForCrash gets the entries from crashReportsSince, adds the end of the main
 * log, runs the report window modally and then moves the stored date forward. Logs are read from
 * the end up to a byte limit, and lastEntry picks the final entry out of those bytes. An empty
 * report ends the check without a window.
 */
#include "WBCrashReporter.h"

#include "WBBundle.h"
#include "WBCrashLogWriter.h"
#include "WBCrashReportWindowController.h"
#include "WBLogFileTail.h"
#include "WBLogging.h"
#include "WBUserDefaults.h"

#include <exception>
#include <optional>

namespace {

const QString kStars = QString(80, QLatin1Char('*'));
const QByteArray kSeparator = WBCrashLogWriter::kEntrySeparator;
// 1 January 2001 00:00 UTC in seconds since 1970.
constexpr double kReferenceDate = 978307200.0;

// The bytes from the first line that starts in them (or the first whole character when no line
// does), after the note that they were cut.
QString cutText(const QByteArray& bytes)
{
    // For "b\ncd" the newline is at 1, so start becomes 2 and the note announces 2 bytes. A
    // newline in last place does not count, as nothing would follow it; then only UTF-8
    // continuation bytes (0x80 to 0xBF) at the front are skipped.
    qsizetype start = 0;
    const qsizetype newline = bytes.indexOf('\n');
    if (newline >= 0 && newline + 1 < bytes.size())
        start = newline + 1;
    else
        while (start < bytes.size() && (uchar(bytes.at(start)) & 0xC0) == 0x80)
            ++start;
    return QString::fromLatin1(WBCrashReporter::kCutNote).arg(bytes.size() - start) +
           QString::fromUtf8(bytes.mid(start));
}

// The end of a log the crash reporter reads; none when it is missing or refused.
std::optional<WBLogFileTail> readTail(const QString& path, qint64 maximumBytes)
{
    WBLogFileTail tail = WBLogFileTail::read(path, maximumBytes);
    if (tail.status == WBLogFileTail::Status::Read)
        return tail;
    // A missing log passes silently; any other refusal is logged with its reason.
    if (tail.status != WBLogFileTail::Status::Missing)
        WBLog(QStringLiteral("The log %1 is not read: %2").arg(path, tail.reason));
    return std::nullopt;
}

} // namespace

WBCrashReporter::WBCrashReporter(WBUserDefaults& defaults, Locations locations, int timeoutMs)
    : mDefaults(defaults), mLocations(std::move(locations)), mTimeoutMs(timeoutMs)
{
}

WBCrashReporter::Locations WBCrashReporter::standardLocations()
{
    return {WBCrashLogWriter::folder(),
            {WBCrashLogWriter::fileName(WBBundle::executable())},
            WBMainLogFilePath()};
}

double WBCrashReporter::secondsSinceReferenceDate(const QDateTime& time)
{
    // Midnight UTC on 2 January 2001 gives 978393600 - 978307200 = 86400.
    return double(time.toMSecsSinceEpoch()) / 1000.0 - kReferenceDate;
}

QString WBCrashReporter::lastEntry(const QByteArray& tail, bool wholeFile)
{
    if (wholeFile && QString::fromUtf8(tail).trimmed().isEmpty())
        return QString();
    const qsizetype separator = tail.lastIndexOf(kSeparator);
    // Without a separator in a partial tail, the entry began before the bytes that were read.
    if (separator < 0 && !wholeFile)
        return cutText(tail.right(kMaximumEntryBytes));
    const QByteArray entry = separator < 0 ? tail : tail.mid(separator + kSeparator.size());
    if (entry.size() > kMaximumEntryBytes)
        return cutText(entry.right(kMaximumEntryBytes));
    const QString text = QString::fromUtf8(entry);
    // A log that ends in a separator has a blank last entry; the placeholder keeps it in the
    // report, whereas an empty string would make crashReportsSince skip it.
    return text.trimmed().isEmpty() ? QLatin1String(kUnreadableReport) : text;
}

QString WBCrashReporter::crashReportsSince(double lastReportDate) const
{
    QString report;
    for (const QString& name : mLocations.crashLogNames) {
        // The separator's length on top lets an entry of exactly kMaximumEntryBytes arrive
        // together with the separator before it, and so be taken whole.
        const std::optional<WBLogFileTail> log =
            readTail(mLocations.crashLogFolder + QLatin1Char('/') + name,
                     kMaximumEntryBytes + kSeparator.size());
        // Only a strictly later time counts as new. In this negated form a stored date that is not
        // a number skips the log too.
        if (!log || !(lastReportDate < secondsSinceReferenceDate(log->lastModified)))
            continue;
        const QString entry = lastEntry(log->bytes, log->isWholeFile());
        if (entry.isEmpty())
            continue;
        report += QStringLiteral("\n\n") + kStars + QStringLiteral("\n") + name +
                  QStringLiteral("\n\n") + kStars + QStringLiteral("\n\n") + entry;
    }
    return report;
}

void WBCrashReporter::closeWindow()
{
    // mWindow is set only while checkForCrash is inside exec; otherwise this does nothing.
    if (mWindow)
        mWindow->closeForQuit();
}

bool WBCrashReporter::checkForCrash(bool emailMandatory)
{
    const QString dateKey = QLatin1String(kLastCrashReportDateKey);
    const double now = secondsSinceReferenceDate(QDateTime::currentDateTimeUtc());
    try {
        // With no date stored yet, the check only sets a starting point: crash logs that already
        // exist are not offered.
        if (!mDefaults.objectForKey(dateKey).isValid()) {
            mDefaults.setObject(dateKey, now);
            return false;
        }
        QString report = crashReportsSince(mDefaults.doubleForKey(dateKey));
        if (report.isEmpty())
            return false;
        // The main log is the run that crashed: it is emptied only after this check. A missing
        // one leaves its part of the report empty.
        report += kStars + QStringLiteral("\n\n");
        if (const auto log = readTail(mLocations.mainLogPath, kMaximumMainLogBytes))
            report += log->isWholeFile() ? QString::fromUtf8(log->bytes) : cutText(log->bytes);

        const QUrl endpoint = WBSupportService::endpointURL(
            mDefaults.stringForKey(QLatin1String(WBSupportService::kHostKey)),
            QLatin1String(WBSupportService::kCrashReportPath));
        WBCrashReportWindowController window(endpoint, mTimeoutMs);
        window.setCrashReportLog(report);
        window.setEmailMandatory(emailMandatory);
        mWindow = &window;
        window.exec();
        mWindow = nullptr;
        // The time is read afresh after the window closes and stored whatever the result, so a
        // cancelled report is not offered again.
        mDefaults.setObject(dateKey, secondsSinceReferenceDate(QDateTime::currentDateTimeUtc()));
        mDefaults.synchronize();
        return true;
    } catch (const std::exception& error) {
        WBLog(QStringLiteral("Exception during check for crash: %1")
                  .arg(QString::fromLocal8Bit(error.what())));
    }
    return false;
}
