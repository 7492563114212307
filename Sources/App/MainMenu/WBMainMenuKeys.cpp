/*
 * Adds the main menu's menus to windows as actions, at construction for those already visible and
 * through an application-wide event filter for later ones. In return, a responder in the chain
 * looks in the active window for an action with an item's selector and lets it answer for the
 * item.
 */
#include "WBMainMenuKeys.h"

#include "WBResponderChain.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QWidget>

#include <optional>

WBMainMenuKeys::WBMainMenuKeys(WBResponderChain& mainMenu, QObject* parent)
    : QObject(parent), mMainMenu(mainMenu)
{
    WBResponderChain::Responder responder;
    responder.perform = [](const QString& selector, QAction* item) {
        QAction* own = p_windowAction(selector, item);
        if (!own)
            return false;
        // A disabled action ignores trigger(), but the item still counts as performed.
        own->trigger();
        return true;
    };
    responder.validate = [](const QString& selector, QAction* item) -> std::optional<bool> {
        if (const QAction* own = p_windowAction(selector, item))
            return own->isEnabled();
        return std::nullopt;
    };
    mMainMenu.addResponder(this, responder);

    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && takesKeys(window))
            p_attach(window);
    qApp->installEventFilter(this);
}

bool WBMainMenuKeys::takesKeys(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && window->windowModality() == Qt::NonModal;
}

bool WBMainMenuKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && takesKeys(widget))
            p_attach(widget);
    }
    return QObject::eventFilter(watched, event);
}

void WBMainMenuKeys::p_attach(QWidget* window)
{
    // A window comes here at every show, so menus it already has are skipped.
    const QList<QAction*> own = window->actions();
    for (QMenu* menu : mMainMenu.menus())
        if (!own.contains(menu->menuAction()))
            window->addAction(menu->menuAction());
}

QAction* WBMainMenuKeys::p_windowAction(const QString& selector, const QAction* item)
{
    const QWidget* window = QApplication::activeWindow();
    if (!window)
        return nullptr;
    // The item itself may be among the window's actions; without the first test it could trigger
    // itself again.
    for (QAction* action : window->actions())
        if (action != item && WBResponderChain::selector(action) == selector)
            return action;
    return nullptr;
}
