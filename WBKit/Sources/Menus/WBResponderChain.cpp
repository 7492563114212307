/*
 * Routes menu items to registered responders. Each menu made here is watched: opening it validates
 * its items, closing it enables them again, and a triggered item goes through perform. Both
 * validation and performing walk mResponders from the back, so the latest registration is asked
 * first. Owners are held weakly: a registration whose owner is gone is skipped, and is erased at
 * the next perform or validate.
 */
#include "WBResponderChain.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// The selector is kept in a dynamic property, which leaves the action's data free for the tag.
const char* const kSelectorProperty = "selector";

// Searches depth first: an item is tested before its submenu, and the submenu before the next
// item. With duplicate tags or titles, the first in that order wins.
QAction* findIn(const QList<QAction*>& items, const std::function<bool(QAction*)>& matches)
{
    for (QAction* item : items) {
        if (matches(item))
            return item;
        if (QMenu* submenu = item->menu()) {
            if (QAction* found = findIn(submenu->actions(), matches))
                return found;
        }
    }
    return nullptr;
}

} // namespace

WBResponderChain::WBResponderChain(QObject* parent) : QObject(parent) {}

WBResponderChain::~WBResponderChain()
{
    // Top-level menus have no parent, so they are deleted here; submenus go with their parent
    // menu.
    qDeleteAll(mMenus);
}

QMenu* WBResponderChain::addMenu(const QString& title, int tagValue)
{
    auto* menu = new QMenu(title);
    if (tagValue != 0)
        menu->menuAction()->setData(tagValue);
    watch(menu);
    mMenus.append(menu);
    return menu;
}

QMenu* WBResponderChain::addSubmenu(QMenu* menu, const QString& title)
{
    auto* submenu = new QMenu(title, menu);
    watch(submenu);
    menu->addMenu(submenu);
    return submenu;
}

QMenuBar* WBResponderChain::createMenuBar(QWidget* parent, const QString& styleSheet) const
{
    auto* bar = new QMenuBar(parent);
    if (!styleSheet.isEmpty())
        bar->setStyleSheet(styleSheet);
    // QMenuBar does not take ownership of these menus, so a bar can be deleted, or a second one
    // made, while the chain keeps them.
    for (QMenu* menu : mMenus)
        bar->addMenu(menu);
    return bar;
}

QAction* WBResponderChain::itemWithTag(int value) const
{
    QList<QAction*> tops;
    for (QMenu* menu : mMenus)
        tops.append(menu->menuAction());
    // tag() gives 0 for an item without data. Without the validity test, a search for 0 would
    // return the first untagged item.
    return findIn(tops, [value](QAction* item) {
        return item->data().isValid() && WBResponderChain::tag(item) == value;
    });
}

QAction* WBResponderChain::itemWithTitle(const QString& title) const
{
    QList<QAction*> tops;
    for (QMenu* menu : mMenus)
        tops.append(menu->menuAction());
    // The whole text must match, including any ampersand that marks a mnemonic.
    return findIn(tops, [&title](QAction* item) { return item->text() == title; });
}

QMenu* WBResponderChain::submenuWithTag(int value) const
{
    QAction* item = itemWithTag(value);
    return item ? item->menu() : nullptr;
}

int WBResponderChain::tag(const QAction* item)
{
    return item ? item->data().toInt() : 0;
}

QString WBResponderChain::selector(const QAction* item)
{
    return item ? item->property(kSelectorProperty).toString() : QString();
}

void WBResponderChain::setSelector(QAction* item, const char* selector)
{
    item->setProperty(kSelectorProperty, QString::fromLatin1(selector));
}

QAction* WBResponderChain::addItem(QMenu* menu, const QString& title, const char* selector, int tag)
{
    // The title and the tag are ignored for a separator.
    if (!selector)
        return menu->addSeparator();
    QAction* item = menu->addAction(title);
    setSelector(item, selector);
    if (tag != 0)
        item->setData(tag);
    return item;
}

void WBResponderChain::addResponder(QObject* owner, Responder responder)
{
    // The owner is stored twice: the weak pointer tells whether it is alive, and the raw key is
    // only compared, so removal still matches once the weak pointer is null.
    mResponders.push_back({owner, owner, std::move(responder)});
}

void WBResponderChain::removeResponders(QObject* owner)
{
    std::erase_if(mResponders, [owner](const Registration& r) { return r.key == owner; });
}

bool WBResponderChain::perform(QAction* item)
{
    // An item without a selector is not the chain's business: it returns false and unhandled is
    // not emitted.
    const QString name = selector(item);
    if (name.isEmpty())
        return false;
    std::erase_if(mResponders, [](const Registration& r) { return r.owner.isNull(); });
    // A shortcut fires whatever the item showed when its menu was last open.
    if (!isEnabled(name, item))
        return false;
    // Copied: a responder may add or remove responders while it performs.
    const std::vector<Registration> chain(mResponders.rbegin(), mResponders.rend());
    // With A registered before B, B is asked first, and A only if B returns false. The copies keep
    // weak owners, so one destroyed earlier in this walk is skipped.
    for (const Registration& registration : chain) {
        if (registration.owner && registration.responder.perform &&
            registration.responder.perform(name, item))
            return true;
    }
    emit unhandled(name, item);
    return false;
}

bool WBResponderChain::isEnabled(const QString& name, QAction* item) const
{
    for (auto it = mResponders.rbegin(); it != mResponders.rend(); ++it) {
        if (!it->owner || !it->responder.validate)
            continue;
        // The condition tests whether there is an answer, not what it is: an answer of false also
        // ends the walk and disables the item.
        if (const std::optional<bool> enabled = it->responder.validate(name, item))
            return *enabled;
    }
    return true;
}

void WBResponderChain::validate(QMenu* menu)
{
    std::erase_if(mResponders, [](const Registration& r) { return r.owner.isNull(); });
    for (QAction* item : menu->actions()) {
        const QString name = selector(item);
        // Items without a selector keep whatever enabled state they have.
        if (!name.isEmpty())
            item->setEnabled(isEnabled(name, item));
    }
}

// Call once per menu, which addMenu and addSubmenu already do: a second call would connect again
// and perform each triggered item twice.
void WBResponderChain::watch(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { validate(menu); });
    // Closed, the items take their shortcuts again; perform asks the chain when one fires.
    connect(menu, &QMenu::aboutToHide, this, [menu] {
        for (QAction* item : menu->actions())
            if (!selector(item).isEmpty())
                item->setEnabled(true);
    });
    connect(menu, &QMenu::triggered, this, [this, menu](QAction* item) {
        // A submenu's item reaches every menu above it; only its own menu sends it.
        if (item->associatedObjects().contains(menu))
            perform(item);
    });
}
