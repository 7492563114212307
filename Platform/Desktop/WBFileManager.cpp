/*
 * Shows a file in the desktop's file manager through a D-Bus call, and opens the containing folder
 * when there is no bus or the call fails. revealPath() answers at once whether the item exists,
 * and the outcome follows in the revealed signal.
 */
#include "WBFileManager.h"

#include "WBLocalizedString.h"
#include "WBWorkspace.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QUrl>

WBFileManager::WBFileManager(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), mBus(bus)
{
}

bool WBFileManager::revealPath(const QString& path)
{
    const QFileInfo item(path);
    // exists() follows links, so the second test lets a link through whose target is gone.
    if (path.isEmpty() || (!item.exists() && !item.isSymLink()))
        return false;
    const QString absolute = item.absoluteFilePath();
    if (!mBus.isConnected()) {
        // Queued so that the signal comes after this method has returned, as it does with a bus.
        QMetaObject::invokeMethod(
            this, [this, absolute] { openContainingFolder(absolute); }, Qt::QueuedConnection);
        return true;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded)} << QString();
    // A file manager that the bus starts for the call may take a few seconds to answer.
    auto* watcher = new QDBusPendingCallWatcher(mBus.asyncCall(call, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, absolute](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                // A timeout after 10 seconds counts as an error too and leads to the folder.
                if (finished->isError())
                    openContainingFolder(absolute);
                else
                    emit revealed(absolute, true);
            });
    return true;
}

void WBFileManager::openContainingFolder(const QString& path)
{
    // Drops the last part of the path, also when the item is itself a folder: /home/x/music gives
    // /home/x.
    const QString folder = QFileInfo(path).absolutePath();
    WBAlert failure;
    failure.title = WBLocalizedString("Cannot Show the File");
    failure.message = WBLocalizedString("No file manager could show the folder %1. Install a file "
                                        "manager, or choose your desktop's default one, and try "
                                        "again.")
                          .arg(folder);
    failure.critical = true;
    // The signal carries the item's path, not the folder's, with openURL's result as the outcome.
    emit revealed(path, WBWorkspace::openURL(QUrl::fromLocalFile(folder), failure));
}
