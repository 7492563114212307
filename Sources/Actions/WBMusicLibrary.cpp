/*
 * Keeps a music library as plain files: recordings below the music folder and playlists as M3U
 * files in its Playlists folder. addFile first makes sure the file lies inside the music folder,
 * copying it there if needed, and then appends an entry for that location to the playlist. The
 * library title stands for no playlist at all, so adding to it ends after the first step.
 * playlists() and playlistFile() share the suffix list, so a listed name leads back to its file.
 */
#include "WBMusicLibrary.h"

#include "WBFileManagerAdditions.h"
#include "WBFreeName.h"
#include "WBLocalizedString.h"
#include "WBMovie.h"
#include "WBMovieAdditions.h"
#include "WBPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

const QStringList kPlaylistSuffixes = {QStringLiteral("m3u8"), QStringLiteral("m3u")};
constexpr int kMaximumNameBytes = 250;

bool isInside(const QString& path, const QString& folder)
{
    // Both paths are resolved through symbolic links, so a link in the music folder to a file
    // elsewhere counts as outside. A path that does not exist resolves to an empty string and
    // gives false. The added slash keeps /home/u/Music2/a.mov from passing as inside
    // /home/u/Music.
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !file.isEmpty() && !root.isEmpty() && file.startsWith(root + QLatin1Char('/'));
}

// The existing file of the playlist, else the .m3u8 to make.
QString playlistFile(const QString& name)
{
    const QString folder = WBMusicLibrary::playlistsFolder();
    // The order of the suffixes decides: with both Rock.m3u8 and Rock.m3u present, entries go to
    // Rock.m3u8.
    for (const QString& suffix : kPlaylistSuffixes) {
        const QString path = folder + QLatin1Char('/') + name + QLatin1Char('.') + suffix;
        if (QFileInfo(path).isFile())
            return path;
    }
    return folder + QLatin1Char('/') + name + QStringLiteral(".m3u8");
}

// An entry line: the absolute path, or its file URL when the path would break the line.
QByteArray entryLine(const QString& location)
{
    if (location.contains(QLatin1Char('\n')) || location.contains(QLatin1Char('\r')))
        return QUrl::fromLocalFile(location).toEncoded();
    return location.toUtf8();
}

QString withoutLineBreaks(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
}

} // namespace

namespace WBMusicLibrary {

QString libraryTitle()
{
    return QStringLiteral("Library");
}

QString musicFolder()
{
    return WBPaths::musicFolder();
}

QString playlistsFolder()
{
    return musicFolder() + QStringLiteral("/Playlists");
}

QStringList playlists()
{
    QStringList names;
    const QDir folder(playlistsFolder());
    const QFileInfoList files = folder.entryInfoList(
        {QStringLiteral("*.m3u8"), QStringLiteral("*.m3u")}, QDir::Files | QDir::Readable);
    for (const QFileInfo& file : files) {
        // QDir matches name filters without regard to case, so Rock.M3U8 gets this far; it is
        // dropped because playlistFile() looks for lower-case suffixes.
        if (!kPlaylistSuffixes.contains(file.suffix()))
            continue;
        // Only the last suffix is cut off, so "Live 1.5.m3u8" is listed as "Live 1.5". The
        // contains() check lists a name once when both kinds of file exist.
        const QString name = file.completeBaseName();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QString newPlaylistNameProblem(const QString& name, const QStringList& existingTitles)
{
    if (name.trimmed().isEmpty())
        return WBLocalizedString("Playlist name cannot be blank.");
    if (existingTitles.contains(name))
        return QStringLiteral("\"%1\" %2").arg(name, WBLocalizedString("already exists."));
    // Control characters include line breaks and tabs. Refusing "/" keeps the playlist a direct
    // child of the Playlists folder, and a leading "." would make a hidden file, which playlists()
    // does not list.
    const bool hasControl = std::any_of(
        name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (name.contains(QLatin1Char('/')) || hasControl || name.startsWith(QLatin1Char('.')) ||
        name.toUtf8().size() > kMaximumNameBytes)
        return WBLocalizedString(
            "A playlist name cannot contain \"/\" or control characters, cannot begin with \".\" "
            "and must be shorter than 250 bytes.");
    return QString();
}

AddResult addFile(const QString& path, const QString& playlist)
{
    AddResult result;
    const QFileInfo source(path);
    if (!source.isFile()) {
        result.errorMessage = WBLocalizedString("The file %1 does not exist.").arg(path);
        return result;
    }
    // A file already in the music folder is used where it is, under its resolved path; no second
    // copy is made.
    if (isInside(path, musicFolder())) {
        result.location = source.canonicalFilePath();
    } else {
        const QString folder = musicFolder() + QStringLiteral("/Warblet");
        if (!WBFileManagerAdditions::createDirectoryAndParentDirectoriesAtPath(folder)) {
            result.errorMessage = WBLocalizedString("The folder %1 could not be made.").arg(folder);
            return result;
        }
        const WBFreeName::CopyResult copy = WBFreeName::copyToFirstFreeName(
            path, folder, source.completeBaseName(), source.suffix());
        if (!copy.copied) {
            result.errorMessage = WBLocalizedString("The file could not be copied to %1: %2")
                                      .arg(copy.path, copy.errorMessage);
            return result;
        }
        result.location = copy.path;
    }

    if (playlist != libraryTitle()) {
        // An empty list of titles is passed because an existing playlist is welcome here; only the
        // form of the name is checked. The file is in the music folder by now, so an error from
        // here on returns location filled in and added false.
        if (!newPlaylistNameProblem(playlist, {}).isEmpty()) {
            result.errorMessage =
                WBLocalizedString("The playlist name %1 cannot be used.").arg(playlist);
            return result;
        }
        const QString folder = playlistsFolder();
        const QString file = playlistFile(playlist);
        QFile list(file);
        // Must be asked before open(), which creates the file; the #EXTM3U header belongs only at
        // the top of a new playlist.
        const bool isNew = !list.exists();
        if (!WBFileManagerAdditions::createDirectoryAndParentDirectoriesAtPath(folder) ||
            !list.open(QIODevice::WriteOnly | QIODevice::Append)) {
            result.errorMessage = WBLocalizedString("The playlist %1 could not be written: %2")
                                      .arg(file, list.errorString());
            return result;
        }
        QString error;
        const std::unique_ptr<WBMovie> movie =
            WBMovieAdditions::fullyLoadedMovieAtPath(result.location, &error);
        // Seconds are rounded to the nearest whole number, 12.6 giving 13. A movie that cannot be
        // loaded is still added, with -1 as its length.
        const long seconds = movie ? std::lround(WBMovieAdditions::durationInSeconds(*movie)) : -1L;
        QByteArray entry;
        if (isNew)
            entry += "#EXTM3U\n";
        entry += "#EXTINF:" + QByteArray::number(qlonglong(seconds)) + ',' +
                 withoutLineBreaks(QFileInfo(result.location).completeBaseName()).toUtf8() + '\n';
        entry += entryLine(result.location) + '\n';
        // QFile buffers what is written, so a full disk may show only at flush(); without it the
        // entry could be reported as added and then be lost.
        if (list.write(entry) != entry.size() || !list.flush()) {
            result.errorMessage = WBLocalizedString("The playlist %1 could not be written: %2")
                                      .arg(file, list.errorString());
            return result;
        }
    }
    result.added = true;
    return result;
}

} // namespace WBMusicLibrary
