/*
 * Stores the new path before signalling, so a receiver that reads currentFilepath gets the new
 * one.
 */
#include "WBCurrentRecording.h"

WBCurrentRecording::WBCurrentRecording(const QString& path, QObject* parent)
    : QObject(parent), mPath(path)
{
}

void WBCurrentRecording::setCurrentFilepath(const QString& path)
{
    if (path == mPath)
        return;
    mPath = path;
    emit currentFilepathChanged(path);
}
