#include "WBFileManagerAdditions.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace WBFileManagerAdditions {

bool createDirectoryAndParentDirectoriesAtPath(const QString& path, int mode)
{
    if (path == QLatin1String("/"))
        return true;
    if (path.size() < 2 || !path.startsWith(QLatin1Char('/')))
        return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat info;
    if (::stat(native.constData(), &info) == 0)
        return S_ISDIR(info.st_mode);
    QString parent = QFileInfo(path).path();
    if (parent.isEmpty())
        parent = QStringLiteral("/");
    if (!createDirectoryAndParentDirectoriesAtPath(parent, mode))
        return false;
    return ::mkdir(native.constData(), mode_t(mode)) == 0 ||
           (errno == EEXIST && ::stat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode));
}

} // namespace WBFileManagerAdditions
