#pragma once

#include "WBPaths.h"

#include <QString>
#include <QStringList>

// The alert sounds of the freedesktop sound theme: the .oga files of its stereo folder, each
// known to the user by a title made of its name ("alarm-clock-elapsed" is "Alarm Clock
// Elapsed"), which is what the settings keep.
namespace WBSoundTheme {

// The names of the folder's sounds, without their extension, sorted.
QStringList soundNames(const QString& folder = WBPaths::systemSoundsFolder());
// The title of a sound: the words of its name, each begun with a capital.
QString titleForSound(const QString& name);
// The titles of the folder's sounds, in the order of their names.
QStringList soundTitles(const QString& folder = WBPaths::systemSoundsFolder());
// The name of the folder's sound that a stored setting stands for: its title, its name as
// earlier versions stored it, or "Hero", the first registered default, for
// "alarm-clock-elapsed"; empty for anything else ("No Beep", "None", a sound not there). Only
// names of the folder's files are answered: a setting is never taken as a path.
QString soundForSetting(const QString& setting,
                        const QString& folder = WBPaths::systemSoundsFolder());

} // namespace WBSoundTheme
