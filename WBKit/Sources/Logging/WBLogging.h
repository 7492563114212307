#pragma once

#include <QString>

// The per-user log file that standard error is sent to, and the process-wide log level.
extern int WBLogLevel;

QString WBMainLogFilePath();

// Sends standard error to the file at the path, emptied. When the folder cannot be made or
// the file cannot be opened or is not a regular file (a symbolic link or a FIFO in its place),
// standard error stays as it was. Returns whether it moved.
bool WBRedirectStandardErrorToLogFilePath(const QString& path);

// Takes the level from the "logLevel" default when it has a value.
void WBLoadLogLevel();

// Writes one log line to standard error: a time stamp, the program and process, the text.
void WBLog(const QString& message);
