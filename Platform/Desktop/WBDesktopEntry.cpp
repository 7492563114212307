/*
 * Reads the main group of a desktop entry into a map and converts string values to and from their
 * escaped form. readKeys() collects a file's bytes and hands them to keys(), and isHidden() judges
 * the resulting map. Values stay escaped in the map until a caller passes them to
 * unescapeString().
 */
#include "WBDesktopEntry.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace WBDesktopEntry {

namespace {
const QString kGroup = QStringLiteral("[Desktop Entry]");
} // namespace

QMap<QString, QString> keys(const QByteArray& contents)
{
    QMap<QString, QString> keys;
    bool inGroup = false;
    for (const QByteArray& rawLine : contents.split('\n')) {
        // Trimming also takes off the carriage return of files with Windows line ends.
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header switches collecting off until the main group's header comes
            // again.
            inGroup = line == kGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Lines without an equals sign, or with nothing before it, are dropped. A translated name
        // such as Name[de] is a key of its own.
        if (!inGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!keys.contains(key))
            keys.insert(key, line.mid(equals + 1).trimmed());
    }
    return keys;
}

bool readKeys(const QString& path, QMap<QString, QString>* result)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    QByteArray contents;
    char buffer[4096];
    // A failed open starts at -1 and so shares the error exit with a failed read.
    ssize_t count = fd < 0 ? -1 : 0;
    while (fd >= 0 &&
           ((count = ::read(fd, buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR)))
        if (count > 0)
            contents.append(buffer, count);
    // Saved before close, which may change errno. On failure the caller's map is left untouched.
    const int code = errno;
    if (fd >= 0)
        ::close(fd);
    if (count < 0) {
        errno = code;
        return false;
    }
    *result = keys(contents);
    return true;
}

QString escapeString(const QString& value)
{
    QString escaped;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else
            escaped += c;
    }
    return escaped;
}

// Each backslash is consumed together with the character after it, so an escaped backslash
// followed by n gives a backslash and an n, not a line break. Unknown escapes and a lone backslash
// at the end are kept as written.
QString unescapeString(const QString& value)
{
    QString plain;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            plain += c;
            continue;
        }
        const QChar next = value.at(++i);
        if (next == QLatin1Char('s'))
            plain += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            plain += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            plain += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            plain += QLatin1Char('\r');
        else if (next == QLatin1Char('\\'))
            plain += QLatin1Char('\\');
        else
            plain += QLatin1Char('\\') + QString(next);
    }
    return plain;
}

bool isHidden(const QMap<QString, QString>& keys)
{
    // The comparison is exact, case included, and a missing key does not hide the entry.
    return keys.value(QStringLiteral("Hidden")) == QStringLiteral("true") ||
           keys.value(QStringLiteral("X-GNOME-Autostart-enabled")) == QStringLiteral("false");
}

} // namespace WBDesktopEntry
