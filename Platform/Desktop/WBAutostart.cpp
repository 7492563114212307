#include "WBAutostart.h"

#include "WBAtomicFile.h"
#include "WBBundle.h"
#include "WBPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSuffix = QStringLiteral(".desktop");
const QString kGroup = QStringLiteral("[Desktop Entry]");

QStringList identifiers()
{
    return {WBBundle::identifier(), WBBundle::helperIdentifier()};
}

bool fail(WBAutostart::Error* error, int code, const QString& what, const QString& path)
{
    if (error)
        *error = {code, QStringLiteral("%1 \"%2\": %3")
                            .arg(what, path, QString::fromLocal8Bit(strerror(code)))};
    return false;
}

// The keys of the [Desktop Entry] group with their values as written (still escaped).
QMap<QString, QString> entryKeys(const QByteArray& contents)
{
    QMap<QString, QString> keys;
    bool inGroup = false;
    for (const QByteArray& rawLine : contents.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == kGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!keys.contains(key))
            keys.insert(key, line.mid(equals + 1).trimmed());
    }
    return keys;
}

// Reads the entry; false with the error when it exists but cannot be read.
bool readEntry(const QString& path, QMap<QString, QString>* keys, WBAutostart::Error* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    QByteArray contents;
    char buffer[4096];
    ssize_t count = fd < 0 ? -1 : 0;
    while (fd >= 0 &&
           ((count = ::read(fd, buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR)))
        if (count > 0)
            contents.append(buffer, count);
    const int code = errno;
    if (fd >= 0)
        ::close(fd);
    if (count < 0)
        return fail(error, code, QStringLiteral("Cannot read the autostart entry"), path);
    *keys = entryKeys(contents);
    return true;
}

bool isHidden(const QMap<QString, QString>& keys)
{
    return keys.value(QStringLiteral("Hidden")) == QStringLiteral("true") ||
           keys.value(QStringLiteral("X-GNOME-Autostart-enabled")) == QStringLiteral("false");
}

// The key file's escapes of string values.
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

} // namespace

WBAutostart::WBAutostart()
{
    mUserFolder = WBPaths::configHome() + QStringLiteral("/autostart");
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        mSystemFolders << dir + QStringLiteral("/autostart");
}

WBAutostart::WBAutostart(const QString& userFolder, const QStringList& systemFolders)
    : mUserFolder(userFolder), mSystemFolders(systemFolders)
{
}

QString WBAutostart::userFile(const QString& identifier) const
{
    return mUserFolder + QLatin1Char('/') + identifier + kSuffix;
}

QString WBAutostart::systemFile(const QString& identifier) const
{
    for (const QString& folder : mSystemFolders) {
        const QString path = folder + QLatin1Char('/') + identifier + kSuffix;
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

bool WBAutostart::read(State* state, Error* error) const
{
    *state = State();
    const QFileInfo folder(mUserFolder);
    if (folder.exists() && !folder.isDir())
        return fail(error, ENOTDIR, QStringLiteral("Cannot use the autostart folder"), mUserFolder);
    for (const QString& identifier : identifiers()) {
        // A user entry stands in place of the system's entry of the same name.
        QString path = userFile(identifier);
        if (!QFileInfo(path).exists())
            path = systemFile(identifier);
        QMap<QString, QString> keys;
        if (path.isEmpty())
            continue;
        if (!readEntry(path, &keys, error))
            return false;
        if (isHidden(keys))
            continue;
        const std::optional<QStringList> arguments =
            execArguments(keys.value(QStringLiteral("Exec")));
        *state = {true, path, arguments && !arguments->isEmpty() ? arguments->first() : QString()};
        return true;
    }
    return true;
}

bool WBAutostart::enable(const QString& helperPath, Error* error)
{
    if (!QFileInfo(helperPath).isAbsolute())
        return fail(error, EINVAL, QStringLiteral("Cannot start at login"), helperPath);
    if (!disable(error) || !makeUserFolder(error))
        return false;
    const QString contents = QStringLiteral("%1\nType=Application\nName=%2\nExec=%3\n"
                                            "NoDisplay=true\nX-GNOME-Autostart-enabled=true\n")
                                 .arg(kGroup, WBBundle::name(), execValue({helperPath}));
    const QString path = userFile(WBBundle::helperIdentifier());
    QString text;
    if (!WBAtomicFile::write(path, contents.toUtf8(), &text)) {
        if (error)
            *error = {errno ? errno : EIO, text};
        return false;
    }
    return true;
}

bool WBAutostart::disable(Error* error)
{
    for (const QString& identifier : identifiers()) {
        const QString path = userFile(identifier);
        const QByteArray native = QFile::encodeName(path);
        struct stat info;
        if (::lstat(native.constData(), &info) == 0) {
            if (::unlink(native.constData()) != 0)
                return fail(error, errno, QStringLiteral("Cannot remove the autostart entry"),
                            path);
        } else if (errno != ENOENT) {
            return fail(error, errno, QStringLiteral("Cannot use the autostart entry"), path);
        }

        // The system's entry is switched off by a hidden user entry of the same name.
        const QString system = systemFile(identifier);
        QMap<QString, QString> keys;
        if (system.isEmpty() || !readEntry(system, &keys, nullptr) || isHidden(keys))
            continue;
        QString contents = QStringLiteral("%1\nType=Application\nName=%2\n")
                               .arg(kGroup, keys.value(QStringLiteral("Name"), WBBundle::name()));
        if (keys.contains(QStringLiteral("Exec")))
            contents += QStringLiteral("Exec=%1\n").arg(keys.value(QStringLiteral("Exec")));
        contents += QStringLiteral("Hidden=true\n");
        QString text;
        if (!makeUserFolder(error))
            return false;
        if (!WBAtomicFile::write(path, contents.toUtf8(), &text)) {
            if (error)
                *error = {errno ? errno : EIO, text};
            return false;
        }
    }
    return true;
}

bool WBAutostart::makeUserFolder(Error* error) const
{
    if (QDir().mkpath(mUserFolder))
        return true;
    // mkpath does not say why; making the folder itself does.
    const int code = ::mkdir(QFile::encodeName(mUserFolder).constData(), 0755) == 0 ? 0
                     : errno == EEXIST                                              ? ENOTDIR
                                                                                    : errno;
    if (code == 0)
        return true;
    return fail(error, code, QStringLiteral("Cannot make the autostart folder"), mUserFolder);
}

QString WBAutostart::execValue(const QStringList& arguments)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QStringList quoted;
    for (const QString& argument : arguments) {
        bool needsQuotes = argument.isEmpty();
        for (const QChar c : argument)
            needsQuotes = needsQuotes || reserved.contains(c);
        QString word;
        if (needsQuotes) {
            word += QLatin1Char('"');
            for (const QChar c : argument) {
                if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                    c == QLatin1Char('\\'))
                    word += QLatin1Char('\\');
                word += c;
            }
            word += QLatin1Char('"');
        } else {
            word = argument;
        }
        // A literal percent sign is doubled, inside quotes too.
        quoted << word.replace(QLatin1Char('%'), QStringLiteral("%%"));
    }
    return escapeString(quoted.join(QLatin1Char(' ')));
}

std::optional<QStringList> WBAutostart::execArguments(const QString& value)
{
    const QString exec = unescapeString(value);
    QStringList arguments;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size() &&
                       QStringLiteral("\"`$\\").contains(exec.at(i + 1))) {
                word += exec.at(++i);
            } else {
                word += c;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                arguments << word;
            word.clear();
            inWord = false;
        } else if (c == QLatin1Char('"')) {
            quoted = inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        arguments << word;
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return arguments;
}
