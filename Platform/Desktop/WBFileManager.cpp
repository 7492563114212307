#include "WBFileManager.h"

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
    if (path.isEmpty() || (!item.exists() && !item.isSymLink()))
        return false;
    const QString absolute = item.absoluteFilePath();
    if (!mBus.isConnected()) {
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
                if (finished->isError())
                    openContainingFolder(absolute);
                else
                    emit revealed(absolute, true);
            });
    return true;
}

void WBFileManager::openContainingFolder(const QString& path)
{
    const bool opened = WBWorkspace::openURL(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    emit revealed(path, opened);
}
