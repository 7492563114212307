#pragma once

#include <QString>

// Writes a crash log when the program dies of a fatal signal (segmentation fault, bus error,
// illegal instruction, arithmetic error, abort): a header and the backtrace of the thread that
// got the signal, appended to a file opened ahead. The signal then ends the process as it would
// have without the writer.
namespace WBCrashLogWriter {
// $XDG_STATE_HOME/<bundle identifier>/CrashReporter
QString folder();
// "<executable>.crash.log"
QString fileName(const QString& executable);

// Opens the log in the folder (made when missing) and installs the handlers; false, with
// nothing installed, when the file cannot be opened or is not a regular file (a symbolic link
// or a FIFO in its place is refused without waiting). Later calls reopen onto the new file.
bool install(const QString& folder, const QString& executable);
// Puts back the dispositions the signals had before install and closes the file.
void uninstall();

// Separates the entries of one crash log; the last entry is the newest crash.
inline constexpr const char* kEntrySeparator = "\n\n**********\n\n";
} // namespace WBCrashLogWriter
