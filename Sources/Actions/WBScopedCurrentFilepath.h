#pragma once

#include <QString>

class WBCurrentFile;

// Sets the current recording to a file for the life of the object and puts the previous one
// back afterwards, unless something else (a take started meanwhile) set it to another file.
class WBScopedCurrentFilepath
{
public:
    // Nothing happens without a current file.
    WBScopedCurrentFilepath(WBCurrentFile* currentFile, const QString& path);
    ~WBScopedCurrentFilepath();
    WBScopedCurrentFilepath(const WBScopedCurrentFilepath&) = delete;
    WBScopedCurrentFilepath& operator=(const WBScopedCurrentFilepath&) = delete;

private:
    WBCurrentFile* mCurrentFile;
    QString mPath;
    QString mSaved;
};
