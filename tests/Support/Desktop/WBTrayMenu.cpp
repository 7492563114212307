/*
 * Talks to a tray item's exported menu with blocking calls on the session bus. The menu's object
 * path is looked up on first need and kept; read() then turns the layout reply into a tree of
 * items under mRoot, which find() searches. click() reads the tree afresh before it sends its
 * event, so pointers that find() gave out earlier do not outlive a read() or a click().
 */
#include "WBTrayMenu.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringList>

namespace {

const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");

// Unpacks one item: a structure of id, property map and an array of variants, each holding a child
// of the same shape, hence the recursion. The begin and end calls must follow that nesting
// exactly. Children are appended, so the item passed in must be a fresh one.
void readItem(const QDBusArgument& argument, WBTrayMenu::Item* item)
{
    argument.beginStructure();
    argument >> item->id >> item->properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        WBTrayMenu::Item childItem;
        readItem(child.variant().value<QDBusArgument>(), &childItem);
        item->children << childItem;
    }
    argument.endArray();
    argument.endStructure();
}

// Depth first, an item before its children, so of several items with the same label the first from
// the top wins. The root is compared too.
const WBTrayMenu::Item* findItem(const WBTrayMenu::Item& item, const QString& label)
{
    if (item.label() == label)
        return &item;
    for (const WBTrayMenu::Item& child : item.children)
        if (const WBTrayMenu::Item* found = findItem(child, label))
            return found;
    return nullptr;
}

} // namespace

WBTrayMenu::WBTrayMenu(const QString& service) : mService(service) {}

bool WBTrayMenu::p_findMenu()
{
    // A failed lookup leaves the path empty, so the next call asks again.
    if (!mMenu.isEmpty())
        return true;
    // The item names its menu's object in its Menu property.
    QDBusMessage get = QDBusMessage::createMethodCall(
        mService, QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments({QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Menu")});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        mError = QStringLiteral("the item tells no menu: ") + reply.errorMessage();
        return false;
    }
    // Get wraps the property in a variant, which has to be opened before the object path can be
    // taken out. A value of another type ends up as an empty path.
    mMenu =
        reply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    if (mMenu.isEmpty()) {
        mError = QStringLiteral("the item has no menu");
        return false;
    }
    return true;
}

bool WBTrayMenu::aboutToShow()
{
    if (!p_findMenu())
        return false;
    QDBusMessage opening = QDBusMessage::createMethodCall(mService, mMenu, kMenuInterface,
                                                          QStringLiteral("AboutToShow"));
    // Item 0 is the root, so this announces the whole menu. The tree in mRoot stays as it was
    // until read() is called.
    opening.setArguments({0});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(opening);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        mError = QStringLiteral("AboutToShow: ") + reply.errorMessage();
        return false;
    }
    return true;
}

bool WBTrayMenu::read()
{
    // Cleared first, so that after a failure root() is an empty item and not the menu of an
    // earlier read.
    mRoot = Item();
    if (!p_findMenu())
        return false;
    // From the root down, every level, every property.
    QDBusMessage layout = QDBusMessage::createMethodCall(mService, mMenu, kMenuInterface,
                                                         QStringLiteral("GetLayout"));
    layout.setArguments({0, -1, QStringList()});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(layout);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) {
        mError = QStringLiteral("GetLayout: ") + reply.errorMessage();
        return false;
    }
    // The first argument of the reply is the layout's revision, the second the root item.
    readItem(reply.arguments().at(1).value<QDBusArgument>(), &mRoot);
    return true;
}

const WBTrayMenu::Item* WBTrayMenu::find(const QString& label) const
{
    return findItem(mRoot, label);
}

bool WBTrayMenu::click(const QString& label)
{
    if (!read())
        return false;
    const Item* item = find(label);
    if (!item) {
        mError = QStringLiteral("the menu has no item ") + label;
        return false;
    }
    QDBusMessage event =
        QDBusMessage::createMethodCall(mService, mMenu, kMenuInterface, QStringLiteral("Event"));
    // The bus checks argument types by signature: the event data must travel as a variant, and the
    // timestamp as an unsigned number, hence 0u.
    event.setArguments(
        {item->id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(event);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        mError = QStringLiteral("Event: ") + reply.errorMessage();
        return false;
    }
    return true;
}
