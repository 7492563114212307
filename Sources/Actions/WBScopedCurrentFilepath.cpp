#include "WBScopedCurrentFilepath.h"

#include "WBCurrentFile.h"

WBScopedCurrentFilepath::WBScopedCurrentFilepath(WBCurrentFile* currentFile, const QString& path)
    : mCurrentFile(currentFile), mPath(path)
{
    if (!mCurrentFile)
        return;
    mSaved = mCurrentFile->currentFilepath();
    mCurrentFile->setCurrentFilepath(path);
}

WBScopedCurrentFilepath::~WBScopedCurrentFilepath()
{
    // A recording started while the script ran keeps its own path.
    if (mCurrentFile && mCurrentFile->currentFilepath() == mPath)
        mCurrentFile->setCurrentFilepath(mSaved);
}
