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

// The application's main menu: its menus and items, each item carrying a tag (its data) and
// the name of the operation it asks for (its selector). Items go to the responders registered
// here, the most recent first, as a responder chain: the first one that performs the selector
// handles the item, and the first one that has a say enables or disables it when its menu
// opens.
class WBMainMenu : public QObject
{
    Q_OBJECT

public:
    static constexpr int kHelpMenuTag = 100;
    static constexpr int kRecorderMenuTag = 912003;
    static constexpr int kRecordItemTag = 91200301;
    static constexpr int kPlayItemTag = 91200302;
    static constexpr int kActionsMenuTag = 912004;
    // Places in the recorder menu.
    static constexpr int kCurrentActionItemIndex = 3;
    static constexpr int kEffectsToggleItemIndex = 5;

    struct Effect
    {
        int tag;
        QString title;
    };

    // One receiver of menu items.
    struct Responder
    {
        // Performs the item's selector; false when this responder does not do it.
        std::function<bool(const QString& selector, QAction* item)> perform;
        // Whether the item is enabled; nothing when this responder has no say.
        std::function<std::optional<bool>(const QString& selector, QAction* item)> validate;
    };

    // The effects make the "Effects" submenu, one checkable item per effect tag.
    explicit WBMainMenu(const QList<Effect>& effects = {}, QObject* parent = nullptr);
    ~WBMainMenu() override;

    // The main menu made last; null when there is none.
    static WBMainMenu* mainMenu();

    // The top-level menus, in order.
    const QList<QMenu*>& menus() const { return mMenus; }
    // A new menu bar that shows these menus.
    QMenuBar* createMenuBar(QWidget* parent = nullptr) const;

    // The item with the tag or the title, searched through every menu and submenu; a menu of
    // the bar is found by its own item (QMenu::menuAction()).
    QAction* itemWithTag(int tag) const;
    QAction* itemWithTitle(const QString& title) const;
    // The submenu of the item with the tag; null when there is none.
    QMenu* submenuWithTag(int tag) const;
    // The recorder menu's item at the index; null when there is none.
    QAction* recorderItemAt(int index) const;

    static int tag(const QAction* item);
    static QString selector(const QAction* item);
    // An item of the menu, with its title, selector and tag; a null selector makes a separator.
    static QAction* addItem(QMenu* menu, const QString& title, const char* selector, int tag = 0);

    // The responder lives as long as the owner; the most recent responder is asked first.
    void addResponder(QObject* owner, Responder responder);
    void removeResponders(QObject* owner);

    // Sends the item's selector down the responder chain; false when nobody performed it.
    bool perform(QAction* item);
    // Asks the responder chain about every item of the menu (its submenus when they open).
    void validate(QMenu* menu);

signals:
    // An item that no responder performed; the application delegate's share.
    void unhandled(const QString& selector, QAction* item);

private:
    struct Registration
    {
        QPointer<QObject> owner;
        QObject* key;
        Responder responder;
    };

    QMenu* newMenu(const QString& title, int tag = 0);
    void watch(QMenu* menu);
    void buildApplicationMenu();
    void buildFileMenu();
    void buildEditMenu();
    void buildRecorderMenu(const QList<Effect>& effects);
    void buildActionsMenu();
    void buildWindowMenu();
    void buildHelpMenu();

    QList<QMenu*> mMenus;
    std::vector<Registration> mResponders;
};
