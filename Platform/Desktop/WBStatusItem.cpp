#include "WBStatusItem.h"

#include "WBIconFamily.h"
#include "WBSystemTrayProbe.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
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
    mTrayIcon->setContextMenu(menu);
    mTrayIcon->show();
}

WBStatusItem::~WBStatusItem()
{
    mTrayIcon->hide();
}
