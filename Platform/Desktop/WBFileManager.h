#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// Shows a file or folder in the user's file manager, selected in its folder: through
// org.freedesktop.FileManager1 on the session bus, or, when no file manager answers there, by
// opening the folder that holds it with the desktop's opener; when that fails too, an alert
// says that no file manager could show it.
class WBFileManager : public QObject
{
    Q_OBJECT

public:
    explicit WBFileManager(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                           QObject* parent = nullptr);

    // Asks for the item to be shown; false, with nothing asked, when nothing is at the path.
    // The answer comes later through revealed().
    bool revealPath(const QString& path);

signals:
    // The item was asked to be shown: by the file manager, else by opening its folder with
    // xdg-open, whose failure comes later as the alert.
    void revealed(const QString& path, bool shown);

private:
    void openContainingFolder(const QString& path);

    QDBusConnection mBus;
};
