/*
 * Builds each folder path from the environment, the user-dirs.dirs file and fixed fallbacks. The
 * base directories come from their XDG variable or a folder under home(), and the program's own
 * folders are appended to those or to the music folder. Paths are only computed here; no folder is
 * made.
 */
#include "WBPaths.h"

#include "WBBundle.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <pwd.h>
#include <unistd.h>

namespace {

// Empty when the variable is unset or holds a relative path, so callers treat both alike and use
// their fallback.
QString environmentPath(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

QString baseDirectory(const char* variable, const QString& fallbackUnderHome)
{
    const QString value = environmentPath(variable);
    return value.isEmpty() ? WBPaths::home() + QLatin1Char('/') + fallbackUnderHome : value;
}

QString conventionalUserDirectory(const QString& name)
{
    if (name == QLatin1String("DESKTOP"))
        return QStringLiteral("Desktop");
    if (name == QLatin1String("MUSIC"))
        return QStringLiteral("Music");
    if (name == QLatin1String("DOCUMENTS"))
        return QStringLiteral("Documents");
    if (name == QLatin1String("DOWNLOAD"))
        return QStringLiteral("Downloads");
    return QString();
}

} // namespace

namespace WBPaths {

// HOME wins over the password database, so a changed environment moves every path derived from it.
QString home()
{
    const QString value = environmentPath("HOME");
    if (!value.isEmpty())
        return value;
    if (const passwd* entry = getpwuid(getuid()))
        return QString::fromLocal8Bit(entry->pw_dir);
    return QDir::rootPath();
}

QString configHome()
{
    return baseDirectory("XDG_CONFIG_HOME", QStringLiteral(".config"));
}
QString dataHome()
{
    return baseDirectory("XDG_DATA_HOME", QStringLiteral(".local/share"));
}
QString stateHome()
{
    return baseDirectory("XDG_STATE_HOME", QStringLiteral(".local/state"));
}
QString cacheHome()
{
    return baseDirectory("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

QString userDirectory(const QString& name)
{
    // Lines look like XDG_MUSIC_DIR="$HOME/Music"; only "$HOME/..." and absolute paths are valid.
    QFile file(configHome() + QStringLiteral("/user-dirs.dirs"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // Group 1 is the name between XDG_ and _DIR, group 2 the quoted value; comment lines do
        // not match.
        static const QRegularExpression line(QStringLiteral("^XDG_([A-Z]+)_DIR=\"(.*)\"\\s*$"));
        QTextStream in(&file);
        while (!in.atEnd()) {
            const auto match = line.match(in.readLine());
            if (!match.hasMatch() || match.captured(1) != name)
                continue;
            QString value = match.captured(2);
            value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
            // With home /home/u, "$HOME/Music" loses its first five characters and becomes
            // /home/u/Music.
            if (value.startsWith(QLatin1String("$HOME")))
                value = home() + value.mid(5);
            // An entry that is relative or names the home folder itself is passed over; the search
            // goes on, and the conventional name applies if no later line fits.
            if (QDir::isAbsolutePath(value) && QDir::cleanPath(value) != home())
                return QDir::cleanPath(value);
        }
    }
    // A name without a conventional folder, such as "VIDEOS", gives the home folder.
    const QString conventional = conventionalUserDirectory(name);
    return conventional.isEmpty() ? home() : home() + QLatin1Char('/') + conventional;
}

QString desktopFolder()
{
    return userDirectory(QStringLiteral("DESKTOP"));
}
QString musicFolder()
{
    return userDirectory(QStringLiteral("MUSIC"));
}

QString applicationSupportFolder()
{
    return dataHome() + QStringLiteral("/Warblet");
}
QString notesFolder()
{
    return musicFolder() + QStringLiteral("/Warblet");
}
QString preferencesFolder()
{
    return configHome() + QStringLiteral("/Warblet");
}
QString logFolder()
{
    return stateHome() + QLatin1Char('/') + WBBundle::identifier();
}
QString systemSoundsFolder()
{
    return QStringLiteral("/usr/share/sounds/freedesktop/stereo");
}

} // namespace WBPaths
