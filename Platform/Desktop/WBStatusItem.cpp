/*
 * Puts the tray icon on show for as long as the object lives and ties the given menu to it.
 */
#include "WBStatusItem.h"

#include "WBIconFamily.h"
#include "WBSystemTrayProbe.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

bool WBStatusItem::isSystemTrayAvailable()
{
    return WBSystemTrayProbe::isSystemTrayAvailable();
}

WBStatusItem::WBStatusItem(QMenu* menu, QObject* parent)
    : QObject(parent), mTrayIcon(new QSystemTrayIcon(this))
{
    const QIcon icon = WBIconFamily::icon(QStringLiteral("menuIcon"));
    mTrayIcon->setIcon(icon.isNull() ? QApplication::windowIcon() : icon);
    mTrayIcon->setToolTip(QApplication::applicationDisplayName());
    // The tray icon does not take ownership of the menu, so its owner may delete it first; the
    // click handler holds a QPointer for that case.
    mTrayIcon->setContextMenu(menu);
    // A click opens the menu, as the other button does.
    connect(mTrayIcon, &QSystemTrayIcon::activated, this,
            [menu = QPointer<QMenu>(menu)](QSystemTrayIcon::ActivationReason reason) {
                // Trigger is the plain click. A menu already open is left where it is.
                if (reason == QSystemTrayIcon::Trigger && menu && !menu->isVisible())
                    menu->popup(QCursor::pos());
            });
    mTrayIcon->show();
}

WBStatusItem::~WBStatusItem()
{
    mTrayIcon->hide();
}
