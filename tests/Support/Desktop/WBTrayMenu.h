#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// The tray icon's menu as a desktop panel reads it over the session bus: the menu that a
// status-notifier item exports (com.canonical.dbusmenu), read whole, its items found by label,
// and clicked as a panel clicks them. The item's bus name comes from the host it registered
// with (WBTestStatusNotifierHost).
class WBTrayMenu
{
public:
    // One item of the menu with its properties as the program exports them ("label",
    // "enabled", "visible", "shortcut", "children-display", ...) and the items of its submenu.
    struct Item
    {
        int id = 0;
        QVariantMap properties;
        QList<Item> children;

        QString label() const { return properties.value(QStringLiteral("label")).toString(); }
        // Items are enabled unless they say otherwise.
        bool isEnabled() const
        {
            return properties.value(QStringLiteral("enabled"), true).toBool();
        }
    };

    // The menu of the status-notifier item with this bus name.
    explicit WBTrayMenu(const QString& service);

    // Tells the program the menu is about to be shown, as a panel does before it shows it; the
    // program brings its items up to date then.
    bool aboutToShow();
    // Reads the whole menu; false (with the reason in error()) when the item does not answer.
    bool read();
    // The menu as read last.
    const Item& root() const { return mRoot; }
    // The item with the label, anywhere in the menu as read last; nullptr when there is none.
    const Item* find(const QString& label) const;
    // Reads the menu and clicks the item with the label; false (with the reason in error())
    // when there is none or the program does not answer.
    bool click(const QString& label);
    QString error() const { return mError; }

private:
    bool p_findMenu();

    QString mService;
    QString mMenu;
    Item mRoot;
    QString mError;
};
