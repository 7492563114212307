#include "WBStatusItem.h"

#include "WBResources.h"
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
    const QString image = WBResources::path(QStringLiteral("images/menuIcon.png"));
    mTrayIcon->setIcon(image.isEmpty() ? QApplication::windowIcon() : QIcon(image));
    mTrayIcon->setToolTip(QApplication::applicationDisplayName());
    mTrayIcon->setContextMenu(menu);
    mTrayIcon->show();
}

WBStatusItem::~WBStatusItem()
{
    mTrayIcon->hide();
}
