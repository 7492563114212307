#pragma once

#include <QString>

// Per-user folders after the XDG base directory and user directory conventions. Every
// function reads the environment anew, so tests may change it between calls.
namespace WBPaths {
QString home();
QString configHome();
QString dataHome();
QString stateHome();
QString cacheHome();

// A folder of xdg-user-dirs ("DESKTOP", "MUSIC", ...), read from user-dirs.dirs, with the
// conventional name under the home folder when the file does not name it.
QString userDirectory(const QString& name);
QString desktopFolder();
QString musicFolder();

QString applicationSupportFolder(); // $XDG_DATA_HOME/Warblet
QString notesFolder();              // the music folder + /Warblet
QString preferencesFolder();        // $XDG_CONFIG_HOME/Warblet
QString logFolder();                // $XDG_STATE_HOME/<bundle identifier>
QString systemSoundsFolder();       // the freedesktop sound theme's stereo folder
} // namespace WBPaths
