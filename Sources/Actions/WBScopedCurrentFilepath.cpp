#include "WBScopedCurrentFilepath.h"

#include "AppDelegate.h"

WBScopedCurrentFilepath::WBScopedCurrentFilepath(const QString& path)
{
    if (AppDelegate* delegate = AppDelegate::sharedDelegate()) {
        mSaved = delegate->currentFilepath();
        mActive = true;
        delegate->setCurrentFilepath(path);
    }
}

WBScopedCurrentFilepath::~WBScopedCurrentFilepath()
{
    if (!mActive)
        return;
    if (AppDelegate* delegate = AppDelegate::sharedDelegate())
        delegate->setCurrentFilepath(mSaved);
}
