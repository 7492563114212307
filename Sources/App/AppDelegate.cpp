#include "AppDelegate.h"

#include "WBPaths.h"

namespace {
AppDelegate* gSharedDelegate = nullptr;
}

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent),
      mCurrentFilepath(WBPaths::systemSoundsFolder() + QStringLiteral("/alarm-clock-elapsed.oga"))
{
    gSharedDelegate = this;
}

AppDelegate::~AppDelegate()
{
    if (gSharedDelegate == this)
        gSharedDelegate = nullptr;
}

AppDelegate* AppDelegate::sharedDelegate() { return gSharedDelegate; }

void AppDelegate::setCurrentFilepath(const QString& path)
{
    if (path == mCurrentFilepath)
        return;
    mCurrentFilepath = path;
    emit currentFilepathChanged(path);
}
