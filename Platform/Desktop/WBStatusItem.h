#pragma once

#include <QObject>

class QMenu;
class QSystemTrayIcon;

// The status item of the tray mode: a tray icon showing the status menu, on a click of
// either button.
class WBStatusItem : public QObject
{
    Q_OBJECT

public:
    // True when the desktop shows tray icons (a status-notifier host or an XEmbed tray); the
    // answer of WBSystemTrayProbe.
    static bool isSystemTrayAvailable();

    // The icon is the image "menuIcon" with its sized twins (a tray shows no pressed image, so
    // "menuIcon_h" is not drawn), or the application's icon when that is missing.
    explicit WBStatusItem(QMenu* menu, QObject* parent = nullptr);
    ~WBStatusItem() override;

    QSystemTrayIcon* trayIcon() const { return mTrayIcon; }

private:
    QSystemTrayIcon* mTrayIcon;
};
