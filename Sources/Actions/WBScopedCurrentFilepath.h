#pragma once

#include <QString>

// Sets the application delegate's current file path for the life of the object and puts the
// previous one back afterwards, whatever happened meanwhile.
class WBScopedCurrentFilepath
{
public:
    explicit WBScopedCurrentFilepath(const QString& path);
    ~WBScopedCurrentFilepath();
    WBScopedCurrentFilepath(const WBScopedCurrentFilepath&) = delete;
    WBScopedCurrentFilepath& operator=(const WBScopedCurrentFilepath&) = delete;

private:
    QString mSaved;
    bool mActive = false;
};
