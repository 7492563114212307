#pragma once

#include "WBPaths.h"

#include <QString>
#include <QStringList>

// The alert sounds of the freedesktop sound theme: the .oga files of its stereo folder.
namespace WBSoundTheme {

// The names of the folder's sounds, without their extension, sorted.
QStringList soundNames(const QString& folder = WBPaths::systemSoundsFolder());
// The file of the sound of that name, empty when the folder has no such sound; a name is never
// taken as a path. "Hero", the registered default, stands for "alarm-clock-elapsed".
QString pathForSound(const QString& name, const QString& folder = WBPaths::systemSoundsFolder());

} // namespace WBSoundTheme
