/*
 * path() tries the folders of searchFolders() in order and returns the first match, so an
 * installed resource wins over one in the build tree.
 */
#include "WBResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace WBResources {

QStringList searchFolders()
{
    QStringList folders;
    // applicationDirPath() needs the application object; before it exists, only the build folders
    // are searched.
    if (QCoreApplication::instance()) {
        const QString installed = QCoreApplication::applicationDirPath() +
                                  QStringLiteral("/../" WB_INSTALL_RESOURCES_SUBDIR);
        if (QFileInfo(installed).isDir())
            folders << QDir::cleanPath(installed);
    }
    folders << QStringLiteral(WB_BUILD_GENERATED_RESOURCES_DIR)
            << QStringLiteral(WB_BUILD_RESOURCES_DIR);
    return folders;
}

QString path(const QString& relativeName)
{
    // Keeps names from leading out of the folders; only a whole ".." part is refused, so
    // "a..b.png" passes.
    if (relativeName.isEmpty() || QDir::isAbsolutePath(relativeName) ||
        relativeName.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return QString();
    for (const QString& folder : searchFolders()) {
        const QString candidate = folder + QLatin1Char('/') + relativeName;
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

} // namespace WBResources
