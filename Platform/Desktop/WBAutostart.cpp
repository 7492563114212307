/*
 * Turns starting at login on and off by writing and deleting desktop entries, and reports which
 * entry is on. Reading and disabling walk the same two identifiers and, for each, weigh the user's
 * entry against the first one found in the system folders. Enabling disables first and then writes
 * the launcher's entry, so no older entry competes with it. Paths come from the two folder
 * members, which are set at construction. Failures go through one helper that fills the caller's
 * error, if there is one, and returns false.
 */
#include "WBAutostart.h"

#include "WBAtomicFile.h"
#include "WBBundle.h"
#include "WBDesktopEntry.h"
#include "WBLocalizedString.h"
#include "WBPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSuffix = QStringLiteral(".desktop");
const QString kGroup = QStringLiteral("[Desktop Entry]");

// The order matters to read(), which stops at the first identifier whose entry is on: the
// application's own is looked at before the launcher's.
QStringList identifiers()
{
    return {WBBundle::identifier(), WBBundle::helperIdentifier()};
}

// what: a sentence with the path as %1 and the system's reason as %2.
bool fail(WBAutostart::Error* error, int code, const char* what, const QString& path)
{
    // The error is optional, and the result is false either way, so callers can return this call
    // directly. The code arrives by value, so an errno passed in is fixed before the text is
    // built.
    if (error)
        *error = {code, path,
                  WBLocalizedString(what).arg(path, QString::fromLocal8Bit(strerror(code)))};
    return false;
}

// Reads the entry; false with the error when it exists but cannot be read.
bool readEntry(const QString& path, QMap<QString, QString>* keys, WBAutostart::Error* error)
{
    if (WBDesktopEntry::readKeys(path, keys))
        return true;
    // readKeys puts errno back after closing the file, so it still holds the reason here.
    return fail(error, errno, "Warblet could not read the autostart entry \u201c%1\u201d: %2.",
                path);
}

// Writes the entry in one piece; false with the error when that fails.
bool writeEntry(const QString& path, const QString& contents, WBAutostart::Error* error)
{
    if (WBAtomicFile::write(path, contents.toUtf8()))
        return true;
    // EIO stands in when the write fails with errno at 0; otherwise the error would carry code 0
    // and a text that speaks of success.
    return fail(error, errno ? errno : EIO,
                "Warblet could not write the autostart entry \u201c%1\u201d: %2.", path);
}

} // namespace

WBAutostart::WBAutostart()
{
    mUserFolder = WBPaths::configHome() + QStringLiteral("/autostart");
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    // An empty variable counts the same as an unset one.
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    // Empty parts are skipped because each would turn into "/autostart" at the root: "/a::/b"
    // gives "/a/autostart" and "/b/autostart". The order is kept, since systemFile() lets earlier
    // folders win.
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        mSystemFolders << dir + QStringLiteral("/autostart");
}

// Takes the folders as they are: the environment is not read and no "/autostart" is added.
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
    // The first folder that has the file wins, and an empty result means that none has it. A link
    // whose target is gone does not count as existing.
    for (const QString& folder : mSystemFolders) {
        const QString path = folder + QLatin1Char('/') + identifier + kSuffix;
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

// The state must not be null. It is reset first, so after a failure it reads as off and not as
// some earlier answer.
bool WBAutostart::read(State* state, Error* error) const
{
    *state = State();
    if (!checkUserFolder(error))
        return false;
    for (const QString& identifier : identifiers()) {
        // A user entry stands in place of the system's entry of the same name.
        QString path = userFile(identifier);
        // A user entry that is a dangling link does not exist by this test, so the system's entry
        // is used.
        if (!QFileInfo(path).exists())
            path = systemFile(identifier);
        QMap<QString, QString> keys;
        if (path.isEmpty())
            continue;
        if (!readEntry(path, &keys, error))
            return false;
        // A hidden user entry ends the search for this identifier without a look at the system's
        // entry. The hidden entries that disable() writes work through this.
        if (WBDesktopEntry::isHidden(keys))
            continue;
        // An entry without Exec, or with broken quoting, still counts as on; its program is then
        // left empty.
        const std::optional<QStringList> arguments =
            execArguments(keys.value(QStringLiteral("Exec")));
        *state = {true, path, arguments && !arguments->isEmpty() ? arguments->first() : QString()};
        return true;
    }
    return true;
}

bool WBAutostart::enable(const QString& helperPath, Error* error)
{
    // Tested before anything is removed, so a relative path leaves the present entries as they
    // were.
    if (!QFileInfo(helperPath).isAbsolute())
        return fail(error, EINVAL,
                    "Warblet could not add an autostart entry for \u201c%1\u201d: %2.", helperPath);
    // When the system has an entry under the launcher's identifier, disable() writes a hidden user
    // entry at the very path written below, and the new contents replace it.
    if (!disable(error) || !makeUserFolder(error))
        return false;
    // All three values go into one arg() call, which does not scan inserted text again. A path
    // with "%1" in it, which execValue() turns into "%%1", therefore comes through unchanged.
    const QString contents = QStringLiteral("%1\nType=Application\nName=%2\nExec=%3\n"
                                            "NoDisplay=true\nX-GNOME-Autostart-enabled=true\n")
                                 .arg(kGroup, WBBundle::name(), execValue({helperPath}));
    return writeEntry(userFile(WBBundle::helperIdentifier()), contents, error);
}

bool WBAutostart::disable(Error* error)
{
    if (!checkUserFolder(error))
        return false;
    for (const QString& identifier : identifiers()) {
        const QString path = userFile(identifier);
        const QByteArray native = QFile::encodeName(path);
        struct stat info;
        // lstat looks at the link itself, so a dangling link is found as well, and unlink takes
        // away the link and not its target. ENOENT means there is nothing to remove.
        if (::lstat(native.constData(), &info) == 0) {
            if (::unlink(native.constData()) != 0)
                return fail(error, errno,
                            "Warblet could not remove the autostart entry \u201c%1\u201d: %2.",
                            path);
        } else if (errno != ENOENT) {
            return fail(error, errno,
                        "Warblet could not use the autostart entry \u201c%1\u201d: %2.", path);
        }

        // The system's entry is switched off by a hidden user entry of the same name.
        const QString system = systemFile(identifier);
        QMap<QString, QString> keys;
        // A system entry that is missing, unreadable or already hidden is passed over without an
        // error, and no user entry is written for it.
        if (system.isEmpty() || !readEntry(system, &keys, nullptr) ||
            WBDesktopEntry::isHidden(keys))
            continue;
        // Name and Exec are copied as readKeys() returned them, still escaped, so they must not be
        // escaped a second time.
        QString contents = QStringLiteral("%1\nType=Application\nName=%2\n")
                               .arg(kGroup, keys.value(QStringLiteral("Name"), WBBundle::name()));
        if (keys.contains(QStringLiteral("Exec")))
            contents += QStringLiteral("Exec=%1\n").arg(keys.value(QStringLiteral("Exec")));
        contents += QStringLiteral("Hidden=true\n");
        // The folder may not exist yet: a system entry can be on for a user who has no autostart
        // folder.
        if (!makeUserFolder(error) || !writeEntry(path, contents, error))
            return false;
    }
    return true;
}

bool WBAutostart::checkUserFolder(Error* error) const
{
    // A missing folder passes, since it just means that there are no user entries;
    // makeUserFolder() creates it when one has to be written.
    const QFileInfo folder(mUserFolder);
    if (folder.exists() && !folder.isDir())
        return fail(error, ENOTDIR,
                    "Warblet could not use the autostart folder \u201c%1\u201d: %2.", mUserFolder);
    return true;
}

bool WBAutostart::makeUserFolder(Error* error) const
{
    // Succeeds as well when the folder is already there. An EEXIST from mkdir below therefore
    // means that something other than a folder holds the name, which is reported as ENOTDIR.
    if (QDir().mkpath(mUserFolder))
        return true;
    // mkpath does not say why; making the folder itself does.
    const int code = ::mkdir(QFile::encodeName(mUserFolder).constData(), 0755) == 0 ? 0
                     : errno == EEXIST                                              ? ENOTDIR
                                                                                    : errno;
    // The second attempt can succeed where mkpath failed, for instance when the obstacle went away
    // in between.
    if (code == 0)
        return true;
    return fail(error, code, "Warblet could not make the autostart folder \u201c%1\u201d: %2.",
                mUserFolder);
}

// Works in two layers: each argument is quoted, then the joined line is escaped as a key file
// string. The single argument /opt/My App/a$b becomes "/opt/My App/a\$b" with its quotes, and is
// stored as "/opt/My App/a\\$b". execArguments() undoes the layers in reverse order.
QString WBAutostart::execValue(const QStringList& arguments)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QStringList quoted;
    for (const QString& argument : arguments) {
        // An empty argument is written as a pair of quotes; without them it would vanish between
        // the spaces.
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
    return WBDesktopEntry::escapeString(quoted.join(QLatin1Char(' ')));
}

// An unclosed quote gives no value at all, while an empty Exec gives an empty list.
std::optional<QStringList> WBAutostart::execArguments(const QString& value)
{
    const QString exec = WBDesktopEntry::unescapeString(value);
    QStringList arguments;
    QString word;
    // Kept apart from the word's text so that a pair of quotes with nothing between them still
    // yields an empty argument.
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // The word goes on after the closing quote: "a b"c is the one argument a bc.
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size() &&
                       QStringLiteral("\"`$\\").contains(exec.at(i + 1))) {
                // Inside quotes a backslash is dropped just before a double quote, a backtick, a
                // dollar sign or another backslash. Elsewhere it stays as text.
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
    // Doubled percent signs become single ones, so 50%% reads as 50%. Other percent codes are left
    // in the argument.
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return arguments;
}
