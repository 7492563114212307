#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// Menus whose items carry a tag (their data) and the name of the operation they ask for (their
// selector), sent down a chain of responders, the most recent first: the first one that
// performs the selector handles the item, and the first one that has a say enables or disables
// it when its menu opens.
class WBResponderChain : public QObject
{
    Q_OBJECT

public:
    // One receiver of menu items.
    struct Responder
    {
        // Performs the item's selector; false when this responder does not do it.
        std::function<bool(const QString& selector, QAction* item)> perform;
        // Whether the item is enabled; nothing when this responder has no say.
        std::function<std::optional<bool>(const QString& selector, QAction* item)> validate;
    };

    explicit WBResponderChain(QObject* parent = nullptr);
    ~WBResponderChain() override;

    // The top-level menus, in order; the chain owns them.
    const QList<QMenu*>& menus() const { return mMenus; }
    // A new top-level menu at the end, watched by the chain.
    QMenu* addMenu(const QString& title, int tag = 0);
    // A new submenu of the menu, watched by the chain.
    QMenu* addSubmenu(QMenu* menu, const QString& title);
    // A new menu bar that shows the top-level menus, in the style sheet when one is given (set
    // before the menus come: the bar is laid out once, not again for the new style).
    QMenuBar* createMenuBar(QWidget* parent = nullptr, const QString& styleSheet = QString()) const;

    // The item with the tag or the title, searched through every menu and submenu; a menu of
    // the bar is found by its own item (QMenu::menuAction()).
    QAction* itemWithTag(int tag) const;
    QAction* itemWithTitle(const QString& title) const;
    // The submenu of the item with the tag; null when there is none.
    QMenu* submenuWithTag(int tag) const;

    static int tag(const QAction* item);
    static QString selector(const QAction* item);
    // Names the operation that the item asks for.
    static void setSelector(QAction* item, const char* selector);
    // An item of the menu, with its title, selector and tag; a null selector makes a separator.
    static QAction* addItem(QMenu* menu, const QString& title, const char* selector, int tag = 0);

    // The responder lives as long as the owner; the most recent responder is asked first.
    void addResponder(QObject* owner, Responder responder);
    void removeResponders(QObject* owner);

    // Sends the item's selector down the chain, when the chain enables it now; false when
    // nobody performed it.
    bool perform(QAction* item);
    // Asks the chain about every item of the menu (its submenus when they open).
    void validate(QMenu* menu);
    // Performs and validates the menu's items through the chain: validated while the menu is
    // open, and again when an item fires.
    void watch(QMenu* menu);

signals:
    // An item that no responder performed.
    void unhandled(const QString& selector, QAction* item);

private:
    // What the first responder with a say answers; enabled when nobody has one.
    bool isEnabled(const QString& selector, QAction* item) const;

    struct Registration
    {
        QPointer<QObject> owner;
        QObject* key;
        Responder responder;
    };

    QList<QMenu*> mMenus;
    std::vector<Registration> mResponders;
};
