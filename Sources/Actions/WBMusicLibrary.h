#pragma once

#include <QString>
#include <QStringList>

// The music library on Linux: the XDG music folder, which players index, and the .m3u8/.m3u
// playlists of its Playlists folder.
namespace WBMusicLibrary {
// The title of the library itself, the playlist that is no file.
QString libraryTitle();
QString musicFolder();
QString playlistsFolder();
// The playlists' names (file names without extension), case-insensitively sorted.
QStringList playlists();
// Why a new playlist's name cannot be used (blank, taken by one of existingTitles, or a name
// that is no plain file name); an empty string when it can.
QString newPlaylistNameProblem(const QString& name, const QStringList& existingTitles);

struct AddResult
{
    bool added = false;
    QString location;     // the file the library holds
    QString errorMessage; // why it failed
};
// Puts the file into the library (a file already inside the music folder stays where it is,
// any other is copied into its Warblet folder under a free name) and appends it to the
// playlist, made as "<name>.m3u8" when there is none; the library title adds no entry.
AddResult addFile(const QString& path, const QString& playlist);
} // namespace WBMusicLibrary
