/*
 * Finds icons for image files and desktop entries, and reports the installed applications that
 * have one. An entry's Icon value goes through iconFileForName to a file, which recordForImage
 * reads and scales. scan takes the same path for the entries it accepts, walking the folders in
 * order of precedence. Whatever cannot be resolved gives an empty string or no record, and scan
 * passes over that entry.
 */
#include "WBApplicationIcons.h"

#include "WBDesktopEntry.h"
#include "WBPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>

namespace WBApplicationIcons {

namespace {

const QStringList kImageExtensions = {QStringLiteral("jpg"), QStringLiteral("png"),
                                      QStringLiteral("gif"), QStringLiteral("tiff")};
const QString kEntryExtension = QStringLiteral("desktop");
constexpr int kIconSize = 32;

QStringList dataFolders()
{
    // The order is the precedence for icons and entries alike: the user's folder, then those of
    // XDG_DATA_DIRS as listed, or the two standard ones when the variable is unset or empty.
    QStringList folders{WBPaths::dataHome()};
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    folders << dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return folders;
}

std::optional<WBIconRecord> recordForImage(const QString& path)
{
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // The image is fitted into the square with its proportions kept: 64 x 32 becomes 32 x 16, and
    // 16 x 16 is enlarged to 32 x 32.
    return WBIconRecord{
        image.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation), path};
}

QString iconOfEntry(const QString& entryPath)
{
    QMap<QString, QString> keys;
    if (!WBDesktopEntry::readKeys(entryPath, &keys))
        return QString();
    return iconFileForName(WBDesktopEntry::unescapeString(keys.value(QStringLiteral("Icon"))));
}

// A missing key reads as an empty string, so an entry without Type is refused, while one without
// NoDisplay or Hidden passes those tests.
bool isShownApplication(const QMap<QString, QString>& keys)
{
    return keys.value(QStringLiteral("Type")) == QLatin1String("Application") &&
           keys.value(QStringLiteral("NoDisplay")) != QLatin1String("true") &&
           keys.value(QStringLiteral("Hidden")) != QLatin1String("true");
}

} // namespace

QStringList iconFileExtensions()
{
    return QStringList(kImageExtensions) << kEntryExtension;
}

std::optional<WBIconRecord> iconRecordFromPath(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (kImageExtensions.contains(extension))
        return recordForImage(path);
    if (extension != kEntryExtension)
        return std::nullopt;
    const QString icon = iconOfEntry(path);
    // The entry's icon is read whatever its extension, so an entry can lead to an xpm file, which
    // would give no record if passed in directly.
    return icon.isEmpty() ? std::nullopt : recordForImage(icon);
}

QString iconFileForName(const QString& name)
{
    if (name.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(name))
        return QFileInfo(name).isFile() ? name : QString();
    // A name is a file name in the theme, never a path into it.
    if (name.contains(QLatin1Char('/')))
        return QString();
    // Tried in this order, which is one of preference and not of size.
    static const QStringList sizes = {QStringLiteral("48x48"),   QStringLiteral("64x64"),
                                      QStringLiteral("32x32"),   QStringLiteral("128x128"),
                                      QStringLiteral("256x256"), QStringLiteral("24x24")};
    QStringList extensions = {QStringLiteral("png"), QStringLiteral("xpm")};
    // Without an svg reader in Qt, a found svg could not be loaded and would end the search before
    // a readable file in a later folder.
    if (QImageReader::supportedImageFormats().contains("svg"))
        extensions << QStringLiteral("svg");
    const auto found = [&](const QString& folder) -> QString {
        for (const QString& extension : extensions) {
            const QString file = folder + QLatin1Char('/') + name + QLatin1Char('.') + extension;
            if (QFileInfo(file).isFile())
                return file;
        }
        return QString();
    };
    // The folder outranks the size: a 24x24 icon in the user's folder wins over a 48x48 one in
    // /usr/share.
    for (const QString& data : dataFolders()) {
        for (const QString& size : sizes)
            if (QString file = found(data + QStringLiteral("/icons/hicolor/") + size +
                                     QStringLiteral("/apps"));
                !file.isEmpty())
                return file;
        if (QString file = found(data + QStringLiteral("/icons/hicolor/scalable/apps"));
            !file.isEmpty())
            return file;
    }
    return found(QStringLiteral("/usr/share/pixmaps"));
}

QStringList applicationFolders()
{
    QStringList folders;
    for (const QString& data : dataFolders())
        folders << data + QStringLiteral("/applications");
    return folders;
}

void scan(const std::function<bool()>& cancelled,
          const std::function<void(const Application&)>& found)
{
    QSet<QString> seen;
    for (const QString& folder : applicationFolders()) {
        const QStringList names = QDir(folder).entryList({QStringLiteral("*.") + kEntryExtension},
                                                         QDir::Files | QDir::Readable, QDir::Name);
        for (const QString& name : names) {
            // Asked before each entry, so a stop waits for one entry at most; an empty function
            // means the scan cannot be stopped.
            if (cancelled && cancelled())
                return;
            // The first folder that holds an entry of a name decides for that name.
            if (seen.contains(name))
                continue;
            // Noted before the entry is read, so a user's entry with Hidden=true, or one that
            // readKeys refuses, still hides the system's entry of the same file name.
            seen.insert(name);
            const QString path = folder + QLatin1Char('/') + name;
            QMap<QString, QString> keys;
            if (!WBDesktopEntry::readKeys(path, &keys) || !isShownApplication(keys))
                continue;
            const QString title =
                WBDesktopEntry::unescapeString(keys.value(QStringLiteral("Name")));
            const QString icon =
                iconFileForName(WBDesktopEntry::unescapeString(keys.value(QStringLiteral("Icon"))));
            if (title.isEmpty() || icon.isEmpty())
                continue;
            if (std::optional<WBIconRecord> record = recordForImage(icon))
                found({title, path, *record});
        }
    }
}

} // namespace WBApplicationIcons
