#pragma once

#include <QString>

// The application's current recording: the file that actions and scripts work on. The
// recorder window sets it to each new take; script-running actions set it for a script run.
class WBCurrentFile
{
public:
    virtual ~WBCurrentFile() = default;

    // POSIX path of the current recording.
    virtual QString currentFilepath() const = 0;
    virtual void setCurrentFilepath(const QString& path) = 0;
};
