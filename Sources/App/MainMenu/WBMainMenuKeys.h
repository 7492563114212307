#pragma once

#include <QObject>

class QAction;
class QWidget;
class WBResponderChain;

// The main menu's keys in every window of the program: each window that shows, unless it is a
// popup or a modal dialog, takes the main menu's menus as its own actions, so that the items'
// shortcuts work while it is the active window, with or without a menu bar of its own. An
// action of the active window that carries an item's selector is that window's answer to the
// item: it enables the item as it is enabled itself, and the item triggers it.
class WBMainMenuKeys : public QObject
{
    Q_OBJECT

public:
    // The menus are the chain's; the windows shown already take them now, the others as they
    // show.
    explicit WBMainMenuKeys(WBResponderChain& mainMenu, QObject* parent = nullptr);

    // Whether the window takes the main menu's keys: a plain window or a dialog that is not
    // modal.
    static bool takesKeys(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void p_attach(QWidget* window);
    // The active window's own action for the item's selector; null when it has none.
    static QAction* p_windowAction(const QString& selector, const QAction* item);

    WBResponderChain& mMainMenu;
};
