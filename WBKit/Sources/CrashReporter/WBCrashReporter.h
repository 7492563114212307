#pragma once

#include "WBSupportService.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>

class WBCrashReportWindowController;
class WBUserDefaults;

// Looks for crash logs written since the last report and offers to send them, with the log of
// the run that crashed, in the crash-report window, on the folders and settings it is given.
class WBCrashReporter
{
public:
    // Seconds since 1 January 2001 00:00 UTC, kept as a double.
    static constexpr const char* kLastCrashReportDateKey = "WBCrashReporterLastCrashReportDate";
    static constexpr const char* kUnreadableReport = "*** Couldn't read Report ***";
    // What is read of the newest crash entry and of the main log: the end of a longer one, after
    // the note (filled with the number of bytes that follow).
    static constexpr qint64 kMaximumEntryBytes = 64 * 1024;
    static constexpr qint64 kMaximumMainLogBytes = 256 * 1024;
    static constexpr const char* kCutNote = "*** Cut: only the last %1 bytes follow ***\n";

    struct Locations
    {
        QString crashLogFolder;
        QStringList crashLogNames;
        QString mainLogPath; // the log of the previous run (not yet emptied)
    };

    WBCrashReporter(WBUserDefaults& defaults, Locations locations,
                    int timeoutMs = WBSupportService::kTimeoutMs);

    // The running program's: its crash log and its main log.
    static Locations standardLocations();

    // Answers whether the crash-report window was shown. The e-mail address is required when
    // the flag says so.
    bool checkForCrash(bool emailMandatory);
    // The program quits: the crash-report window, while it is up, closes as its Cancel does (a
    // report on its way is abandoned).
    void closeWindow();

    // The report text for crash logs newer than the date (empty when there is none), the main
    // log not yet appended. Only regular files are read, never through a symbolic link.
    QString crashReportsSince(double lastReportDate) const;
    // The newest entry of a crash log from the log's last bytes (at least kMaximumEntryBytes and
    // the separator's length of them, or the whole file); empty for a blank whole file.
    static QString lastEntry(const QByteArray& tail, bool wholeFile);
    static double secondsSinceReferenceDate(const QDateTime& time);

private:
    WBUserDefaults& mDefaults;
    Locations mLocations;
    int mTimeoutMs;
    QPointer<WBCrashReportWindowController> mWindow;
};
