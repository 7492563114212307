/*
 * Names, creates and clears away the private folder that holds one recording. newPath() only
 * composes a path; createFolder() has to run before a file can be written there.
 */
#include "WBTemporaryRecordingPath.h"

#include "WBPercentDateFormat.h"
#include "WBStringAdditions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

QString WBTemporaryRecordingPath::pathFor(const QString& temporaryFolder, const QString& uuid,
                                          const QDateTime& date)
{
    const WBPercentDateFormat format(QStringLiteral("%Y%m%d-%H%M%S%F.mov"));
    return QDir(temporaryFolder)
        .filePath(QStringLiteral("WL-%1/%2").arg(uuid, format.stringFromDate(date)));
}

QString WBTemporaryRecordingPath::newPath()
{
    return pathFor(QDir::tempPath(), WBStringAdditions::UUIDString(), QDateTime::currentDateTime());
}

bool WBTemporaryRecordingPath::createFolder(const QString& path)
{
    // One level only: the temporary folder must already exist, and a folder already there counts
    // as failure, so it is never shared.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    // mkdir applies the umask, which may only take rights away; chmod makes it exactly 0700.
    return ::mkdir(folder.constData(), S_IRWXU) == 0 && ::chmod(folder.constData(), S_IRWXU) == 0;
}

void WBTemporaryRecordingPath::removeUnrecorded(const QString& path)
{
    // The file goes first, because rmdir() refuses a folder that still holds anything.
    QFile::remove(path);
    QDir().rmdir(QFileInfo(path).path());
}
