#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// An icon for an action: its image at 32 x 32 and the file it was read from.
struct WBIconRecord
{
    QImage image;
    QString path;
};

// The icons of the installed applications, found through their desktop entries, and the icon
// that a file stands for. Reads files only: any thread.
namespace WBApplicationIcons {

// The extensions of the files that give an icon: image files and desktop entries.
QStringList iconFileExtensions();

// The icon a file stands for: an image file (png, jpg, gif, tiff) is its own icon, a desktop
// entry gives its application's icon; none for any other file, an entry without an icon or an
// image that does not read.
std::optional<WBIconRecord> iconRecordFromPath(const QString& path);
// The icon file an entry's Icon value names: an absolute path as it is, else the icon of that
// name in the hicolor theme of the data folders, else in /usr/share/pixmaps; empty when none.
QString iconFileForName(const QString& name);

// The folders of the applications' desktop entries, the user's first:
// $XDG_DATA_HOME/applications, then the applications folder of each of $XDG_DATA_DIRS.
QStringList applicationFolders();

struct Application
{
    QString title;     // the entry's Name
    QString entryPath; // the desktop entry
    WBIconRecord icon;
};

// Calls found with each application shown in menus (an entry of type Application, neither
// hidden nor NoDisplay) that has an icon: the top level of each folder of
// applicationFolders(), by file name, an entry of the user's hiding the system's of the same
// name. Stops early when cancelled answers true.
void scan(const std::function<bool()>& cancelled,
          const std::function<void(const Application&)>& found);

} // namespace WBApplicationIcons
