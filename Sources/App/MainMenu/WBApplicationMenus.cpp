/*
 * Connects the main menu to the application's own commands. The constructor puts two fallback
 * responders in the chain and listens for items that no responder took; those reach p_perform,
 * which looks the selector up in the command table. statusMenu builds a second menu that shares
 * submenus and the Save As action with the main menu. The main menu is held by reference, so it
 * has to outlive this object.
 */
#include "WBApplicationMenus.h"

#include "WBActiveActionsController.h"
#include "WBLocalizedString.h"
#include "WBMainMenu.h"
#include "WBMainMenuKeys.h"
#include "WBStandardResponder.h"

#include <QAction>
#include <QMenu>

#include <optional>

WBApplicationMenus::WBApplicationMenus(Collaborators collaborators, QObject* parent)
    : QObject(parent), mCollaborators(std::move(collaborators))
{
    connect(&mCollaborators.mainMenu, &WBMainMenu::unhandled, this,
            [this](const QString& selector, QAction*) { p_perform(selector); });
    p_addResponders();
    // Owned through its parent, so it goes with this object. It comes after p_addResponders: it
    // adds a responder of its own, and the order of adding decides the order of asking.
    new WBMainMenuKeys(mCollaborators.mainMenu, this);
}

void WBApplicationMenus::p_addResponders()
{
    WBMainMenu& mainMenu = mCollaborators.mainMenu;
    // Asked last: the window and editing items for whatever has the focus.
    mainMenu.addResponder(this, WBStandardResponder::make(mCollaborators.undoManager));
    // Asked only before the recorder window is made (a launch with "-S").
    const auto opensRecorder = [](const QString& selector) {
        return selector == QLatin1String("firstButtonPressed") ||
               selector == QLatin1String("selectEffect");
    };
    const auto needsTake = [](const QString& selector) {
        return selector == QLatin1String("save") ||
               selector == QLatin1String("secondButtonPressed") ||
               selector == QLatin1String("performCurrentAction");
    };
    WBMainMenu::Responder responder;
    responder.perform = [this, opensRecorder](const QString& selector, QAction* item) {
        // Once the command has made the window, the item is sent through the chain a second time
        // so that the recorder can take it. If no window was made, hasRecorder stops that second
        // round and the item counts as not performed.
        if (opensRecorder(selector)) {
            p_perform(QStringLiteral("openRecorderWindow"));
            return mCollaborators.hasRecorder() && mCollaborators.mainMenu.perform(item);
        }
        if (selector != QLatin1String(WBActiveActionsController::kPerformSelector))
            return false;
        mCollaborators.performAction(item);
        return true;
    };
    responder.validate = [this, opensRecorder, needsTake](const QString& selector,
                                                          QAction* item) -> std::optional<bool> {
        if (selector == QLatin1String(WBActiveActionsController::kPerformSelector))
            return mCollaborators.validateAction(item);
        if (opensRecorder(selector))
            return true;
        if (needsTake(selector))
            return false;
        // No answer, which differs from false: the item is left to the responders asked after this
        // one.
        return std::nullopt;
    };
    mainMenu.addResponder(this, responder);
}

void WBApplicationMenus::p_perform(const QString& selector)
{
    if (mCollaborators.prepare)
        mCollaborators.prepare();
    // An unknown selector yields an empty function, which tests false, so nothing is called;
    // prepare has run by then all the same.
    if (const std::function<void()> command = mCollaborators.commands.value(selector))
        command();
}

QMenu* WBApplicationMenus::statusMenu()
{
    if (mStatusMenu)
        return mStatusMenu;
    WBMainMenu& mainMenu = mCollaborators.mainMenu;
    QMenu* menu = new QMenu();
    mStatusMenu = menu;
    // A QMenu can have only a widget as its parent, so this object cannot own it; the connection
    // deletes it instead.
    connect(this, &QObject::destroyed, menu, &QObject::deleteLater);
    WBMainMenu::addItem(menu, WBLocalizedString("Open Recorder"), "openRecorderWindow");
    WBMainMenu::addItem(menu, WBLocalizedString("Notes"), "openNotesWindow");
    WBMainMenu::addItem(menu, WBLocalizedString("Reminders"), "openRemindersWindow");
    menu->addSeparator();
    // addMenu takes no ownership: these are the main menu's own QMenu objects, shown in a second
    // place.
    for (int tag : {WBMainMenu::kRecorderMenuTag, WBMainMenu::kActionsMenuTag})
        if (QMenu* submenu = mainMenu.submenuWithTag(tag))
            menu->addMenu(submenu);
    // The File menu's own item: the main menu sends it.
    QAction* saveAs = mainMenu.saveAsItem();
    menu->addAction(saveAs);
    menu->addSeparator();
    WBMainMenu::addItem(menu, WBLocalizedString("About Warblet"), "openAboutWindow");
    WBMainMenu::addItem(menu, WBLocalizedString("Preferences..."), "openPreferencesWindow");
    WBMainMenu::addItem(menu, WBLocalizedString("Quit Warblet"), "quitApplication");
    connect(menu, &QMenu::aboutToShow, this, [&mainMenu, menu] { mainMenu.validate(menu); });
    // Closed, Save As takes its key again; performing it asks the chain.
    connect(menu, &QMenu::aboutToHide, this, [saveAs] { saveAs->setEnabled(true); });
    // triggered also fires for items inside the submenus. The main menu sends those and Save As
    // itself, so passing them on from here would perform them twice.
    connect(menu, &QMenu::triggered, this, [&mainMenu, menu, saveAs](QAction* item) {
        if (menu->actions().contains(item) && !item->menu() && item != saveAs)
            mainMenu.perform(item);
    });
    return menu;
}

// Not idempotent: a second call appends the items again.
void WBApplicationMenus::addHelpItems()
{
    QMenu* help = mCollaborators.mainMenu.submenuWithTag(WBMainMenu::kHelpMenuTag);
    if (!help)
        return;
    WBMainMenu::addItem(help, QString(), nullptr);
    WBMainMenu::addItem(help, WBLocalizedString("Visit Wickbourne"), "gotoWebsite");
    WBMainMenu::addItem(help, WBLocalizedString("Email Support..."), "sendFeedback");
}
