// The application's share of the menus: the items that no window performs go by their selectors
// to the application's commands, the recorder's items before its window is made, the Actions
// items, the tray icon's menu and the Help menu's last items.

#include "WBApplicationMenus.h"
#include "WBMainMenu.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

const char* const kCommands[] = {
    "openRecorderWindow", "openNotesWindow",       "openRemindersWindow",
    "openAboutWindow",    "openPreferencesWindow", "quitApplication",
    "gotoWebsite",        "sendFeedback",          "showHelp"};

// Each item of the menu as the user sees it: "-" for a separator, a submenu in brackets, else
// its title with its selector.
QStringList shown(const QMenu* menu)
{
    QStringList items;
    for (const QAction* item : menu->actions()) {
        if (item->isSeparator())
            items << QStringLiteral("-");
        else if (item->menu())
            items << QLatin1Char('[') + item->text() + QLatin1Char(']');
        else
            items << item->text() + QStringLiteral(" (") + WBMainMenu::selector(item) +
                         QLatin1Char(')');
    }
    return items;
}

class WBApplicationMenusTest : public testing::Test
{
protected:
    WBApplicationMenusTest() : mainMenu({{-1, "No Effect"}, {0, "Helium"}})
    {
        WBApplicationMenus::Commands commands;
        for (const char* name : kCommands) {
            const QString selector = QString::fromLatin1(name);
            commands.insert(selector, [this, selector] {
                log << selector;
                if (selector == QLatin1String("openRecorderWindow") && recorderOpens)
                    makeRecorder();
            });
        }
        menus = std::make_unique<WBApplicationMenus>(WBApplicationMenus::Collaborators{
            mainMenu, commands, [this] { log << QStringLiteral("prepare"); },
            [this](QAction* item) { log << QStringLiteral("action ") + item->text(); },
            [this](QAction*) { return actionsEnabled; }, [this] { return recorder != nullptr; },
            [] { return nullptr; }});
    }

    // Stands for the recorder window, whose responder the window adds when it is made.
    void makeRecorder()
    {
        recorder = std::make_unique<QObject>();
        mainMenu.addResponder(recorder.get(),
                              {[this](const QString& selector, QAction*) {
                                   log << QStringLiteral("recorder ") + selector;
                                   return true;
                               },
                               [](const QString&, QAction*) { return std::optional<bool>(true); }});
    }

    // Whether the item is enabled when its menu opens.
    bool enabled(QAction* item, QMenu* menu)
    {
        mainMenu.validate(menu);
        return item->isEnabled();
    }

    WBMainMenu mainMenu;
    QStringList log;
    bool recorderOpens = true;
    bool actionsEnabled = true;
    std::unique_ptr<QObject> recorder;
    std::unique_ptr<WBApplicationMenus> menus;
};

TEST_F(WBApplicationMenusTest, TheTrayMenuHoldsTheOpenersTheRecorderAndActionsMenusAndQuit)
{
    QMenu* status = menus->statusMenu();
    EXPECT_EQ(menus->statusMenu(), status);
    EXPECT_EQ(
        shown(status),
        (QStringList{"Open Recorder (openRecorderWindow)", "Notes (openNotesWindow)",
                     "Reminders (openRemindersWindow)", "-", "[Recorder]", "[Actions]",
                     "Save As... (save)", "-", "About Warblet (openAboutWindow)",
                     "Preferences... (openPreferencesWindow)", "Quit Warblet (quitApplication)"}));
    // The same Recorder and Actions menus and Save As item as the main menu's.
    EXPECT_TRUE(status->actions().contains(
        mainMenu.submenuWithTag(WBMainMenu::kRecorderMenuTag)->menuAction()));
    EXPECT_TRUE(status->actions().contains(mainMenu.saveAsItem()));
}

TEST_F(WBApplicationMenusTest, ATrayItemRunsItsCommandOnceAfterThePreparation)
{
    // The recorder window stays unmade, so that no window takes the items.
    recorderOpens = false;
    QMenu* status = menus->statusMenu();
    for (QAction* item : status->actions()) {
        const QString selector = WBMainMenu::selector(item);
        if (item->isSeparator() || item->menu() || item == mainMenu.saveAsItem())
            continue;
        SCOPED_TRACE(selector.toStdString());
        log.clear();
        emit status->aboutToShow();
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        EXPECT_EQ(log, (QStringList{"prepare", selector}));
    }
}

TEST_F(WBApplicationMenusTest, ASelectorWithoutACommandOnlyPrepares)
{
    QMenu* window = nullptr;
    for (QMenu* menu : mainMenu.menus())
        if (menu->title() == QLatin1String("Window"))
            window = menu;
    ASSERT_NE(window, nullptr);
    QAction* unknown = WBMainMenu::addItem(window, "Zoom", "performZoom");
    EXPECT_TRUE(enabled(unknown, window));
    unknown->trigger();
    EXPECT_EQ(log, QStringList{"prepare"});
}

TEST_F(WBApplicationMenusTest, BeforeTheRecorderIsMadeItsItemsOpenItOrAreDisabled)
{
    QMenu* recorderMenu = mainMenu.submenuWithTag(WBMainMenu::kRecorderMenuTag);
    QAction* record = mainMenu.itemWithTag(WBMainMenu::kRecordItemTag);
    EXPECT_TRUE(enabled(record, recorderMenu));
    EXPECT_FALSE(enabled(mainMenu.itemWithTag(WBMainMenu::kPlayItemTag), recorderMenu));
    EXPECT_FALSE(
        enabled(mainMenu.recorderItemAt(WBMainMenu::kCurrentActionItemIndex), recorderMenu));
    EXPECT_FALSE(enabled(mainMenu.saveAsItem(), mainMenu.menus().at(1)));

    // The window cannot be made: nothing goes on.
    recorderOpens = false;
    EXPECT_FALSE(mainMenu.perform(record));
    EXPECT_TRUE(log.contains("openRecorderWindow"));
    EXPECT_TRUE(log.filter("recorder ").isEmpty());

    // Made, the window takes the item.
    log.clear();
    recorderOpens = true;
    EXPECT_TRUE(mainMenu.perform(record));
    EXPECT_EQ(log, (QStringList{"prepare", "openRecorderWindow", "recorder firstButtonPressed"}));
    // From then on the window has the say.
    log.clear();
    EXPECT_TRUE(enabled(mainMenu.itemWithTag(WBMainMenu::kPlayItemTag), recorderMenu));
    EXPECT_TRUE(mainMenu.perform(record));
    EXPECT_EQ(log, QStringList{"recorder firstButtonPressed"});
}

TEST_F(WBApplicationMenusTest, ActionsItemsGoToTheActionsController)
{
    QMenu* actions = mainMenu.submenuWithTag(WBMainMenu::kActionsMenuTag);
    QAction* mail = WBMainMenu::addItem(actions, "Send Mail", "performActionWithMenuItem");
    actionsEnabled = false;
    EXPECT_FALSE(enabled(mail, actions));
    EXPECT_FALSE(mainMenu.perform(mail));
    actionsEnabled = true;
    EXPECT_TRUE(enabled(mail, actions));
    EXPECT_TRUE(mainMenu.perform(mail));
    EXPECT_EQ(log, QStringList{"action Send Mail"});
}

TEST_F(WBApplicationMenusTest, TheHelpMenuEndsWithTheWebSiteAndSupport)
{
    QMenu* help = mainMenu.submenuWithTag(WBMainMenu::kHelpMenuTag);
    menus->addHelpItems();
    EXPECT_EQ(shown(help),
              (QStringList{"Warblet Help (showHelp)", "-", "Visit Wickbourne (gotoWebsite)",
                           "Email Support... (sendFeedback)"}));
    help->actions().at(3)->trigger();
    EXPECT_EQ(log, (QStringList{"prepare", "sendFeedback"}));
}

} // namespace
