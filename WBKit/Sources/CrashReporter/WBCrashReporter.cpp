#include "WBCrashReporter.h"

#include "WBBundle.h"
#include "WBCrashLogWriter.h"
#include "WBCrashReportWindowController.h"
#include "WBLogging.h"
#include "WBUserDefaults.h"

#include <QFile>
#include <QFileInfo>

#include <exception>
#include <optional>

namespace {

const QString kStars = QString(80, QLatin1Char('*'));
// 1 January 2001 00:00 UTC in seconds since 1970.
constexpr double kReferenceDate = 978307200.0;

// The file's text, decoded leniently; none when it cannot be read.
std::optional<QString> readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

} // namespace

void WBCrashReporterCheckForCrashEmailMandatory(bool emailMandatory)
{
    WBCrashReporter::standard().checkForCrash(emailMandatory);
}

void WBCrashReporterCheckForCrash()
{
    WBCrashReporterCheckForCrashEmailMandatory(false);
}

WBCrashReporter::WBCrashReporter(WBUserDefaults& defaults, Locations locations, int timeoutMs)
    : mDefaults(defaults), mLocations(std::move(locations)), mTimeoutMs(timeoutMs)
{
}

WBCrashReporter WBCrashReporter::standard()
{
    return WBCrashReporter(WBUserDefaults::standardUserDefaults(),
                           {WBCrashLogWriter::folder(),
                            {WBCrashLogWriter::fileName(WBBundle::executable())},
                            WBMainLogFilePath()});
}

double WBCrashReporter::secondsSinceReferenceDate(const QDateTime& time)
{
    return double(time.toMSecsSinceEpoch()) / 1000.0 - kReferenceDate;
}

QString WBCrashReporter::lastEntry(const QString& crashLogText)
{
    const QString entry =
        crashLogText.split(QLatin1String(WBCrashLogWriter::kEntrySeparator)).constLast();
    return entry.trimmed().isEmpty() ? QLatin1String(kUnreadableReport) : entry;
}

QString WBCrashReporter::crashReportsSince(double lastReportDate) const
{
    QString report;
    for (const QString& name : mLocations.crashLogNames) {
        const QFileInfo log(mLocations.crashLogFolder + QLatin1Char('/') + name);
        // Symbolic links are followed; a log whose date cannot be read is skipped.
        const QDateTime modified = log.lastModified();
        if (!log.isFile() || !modified.isValid() ||
            !(lastReportDate < secondsSinceReferenceDate(modified)))
            continue;
        const std::optional<QString> text = readText(log.filePath());
        if (!text || text->trimmed().isEmpty())
            continue;
        report += QStringLiteral("\n\n") + kStars + QStringLiteral("\n") + name +
                  QStringLiteral("\n\n") + kStars + QStringLiteral("\n\n") + lastEntry(*text);
    }
    return report;
}

bool WBCrashReporter::checkForCrash(bool emailMandatory)
{
    const QString dateKey = QLatin1String(kLastCrashReportDateKey);
    const double now = secondsSinceReferenceDate(QDateTime::currentDateTimeUtc());
    try {
        if (!mDefaults.objectForKey(dateKey).isValid()) {
            mDefaults.setObject(dateKey, now);
            return false;
        }
        QString report = crashReportsSince(mDefaults.doubleForKey(dateKey));
        if (report.isEmpty())
            return false;
        // The main log is the run that crashed: it is emptied only after this check. A missing
        // one leaves its part of the report empty.
        report +=
            kStars + QStringLiteral("\n\n") + readText(mLocations.mainLogPath).value_or(QString());

        const QUrl endpoint = WBSupportService::endpointURL(
            mDefaults.stringForKey(QLatin1String(WBSupportService::kHostKey)),
            QLatin1String(WBSupportService::kCrashReportPath));
        WBCrashReportWindowController window(endpoint, mTimeoutMs);
        window.setCrashReportLog(report);
        window.setEmailMandatory(emailMandatory);
        window.exec();
        mDefaults.setObject(dateKey, secondsSinceReferenceDate(QDateTime::currentDateTimeUtc()));
        mDefaults.synchronize();
        return true;
    } catch (const std::exception& error) {
        WBLog(QStringLiteral("Exception during check for crash: %1")
                  .arg(QString::fromLocal8Bit(error.what())));
    }
    return false;
}
