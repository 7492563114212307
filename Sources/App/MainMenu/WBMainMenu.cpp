/*
 * Builds the menus once, in the constructor, and leaves what the items do to others: an item
 * carries a selector, and the responder chain finds who performs it. Tags mark menus that are
 * looked up later, to extend Help or to show the Actions menu in the tray as well.
 */
#include "WBMainMenu.h"

#include "WBLocalizedString.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

// The base class is complete before this body runs, so the builders can already add menus to it,
// in the order of these calls.
WBMainMenu::WBMainMenu(const QList<Effect>& effects, QObject* parent) : WBResponderChain(parent)
{
    buildApplicationMenu();
    buildFileMenu();
    buildEditMenu();
    WBRecorderMenu::build(*this, effects);
    buildActionsMenu();
    buildWindowMenu();
    buildHelpMenu();
}

QMenuBar* WBMainMenu::createCompactMenuBar(QWidget* parent) const
{
    // The bar paints its whole width in the desktop's colours, over the window's dark face.
    QMenuBar* bar = createMenuBar(
        parent,
        QStringLiteral("QMenuBar { spacing: 0px; background: palette(window);"
                       " color: palette(window-text); }"
                       "QMenuBar::item { padding: 3px 3px; background: transparent;"
                       " color: palette(window-text); }"
                       "QMenuBar::item:selected, QMenuBar::item:pressed {"
                       " background: palette(highlight); color: palette(highlighted-text); }"));
    bar->setAutoFillBackground(true);
    return bar;
}

void WBMainMenu::buildApplicationMenu()
{
    QMenu* menu = addMenu(QStringLiteral("Warblet"));
    QAction* about = addItem(menu, WBLocalizedString("About Warblet"), "openAboutWindow");
    // A set role places the item in the macOS application menu without relying on Qt's guess from
    // its text, which can fail for translated titles.
    about->setMenuRole(QAction::AboutRole);
    addItem(menu, QString(), nullptr);
    QAction* preferences =
        addItem(menu, WBLocalizedString("Preferences..."), "openPreferencesWindow");
    // A platform without a standard key for this gives an empty sequence, and the item then has no
    // shortcut.
    preferences->setShortcut(QKeySequence::Preferences);
    preferences->setMenuRole(QAction::PreferencesRole);
    addItem(menu, QString(), nullptr);
    QAction* quit = addItem(menu, WBLocalizedString("Quit Warblet"), "quitApplication");
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);
}

void WBMainMenu::buildFileMenu()
{
    QMenu* menu = addMenu(WBLocalizedString("File"));
    // The selector is "save", the name the responders compare with. The first standard key is
    // taken; where the list is empty, value(0, ...) returns the fallback, Ctrl+Shift+S.
    mSaveAsItem = addItem(menu, WBLocalizedString("Save As..."), "save");
    // Desktops that name no key for it get the one most of them use.
    mSaveAsItem->setShortcut(QKeySequence::keyBindings(QKeySequence::SaveAs)
                                 .value(0, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    addItem(menu, QString(), nullptr);
    addItem(menu, WBLocalizedString("Close"), "performClose")->setShortcut(QKeySequence::Close);
}

void WBMainMenu::buildEditMenu()
{
    QMenu* menu = addMenu(WBLocalizedString("Edit"));
    // Passing a standard key sets just its primary binding on this platform, not the alternatives
    // that keyBindings would list.
    addItem(menu, WBLocalizedString("Undo"), "undo")->setShortcut(QKeySequence::Undo);
    addItem(menu, WBLocalizedString("Redo"), "redo")->setShortcut(QKeySequence::Redo);
    addItem(menu, QString(), nullptr);
    addItem(menu, WBLocalizedString("Cut"), "cut")->setShortcut(QKeySequence::Cut);
    addItem(menu, WBLocalizedString("Copy"), "copy")->setShortcut(QKeySequence::Copy);
    addItem(menu, WBLocalizedString("Paste"), "paste")->setShortcut(QKeySequence::Paste);
    addItem(menu, WBLocalizedString("Delete"), "delete")->setShortcut(QKeySequence::Delete);
    addItem(menu, WBLocalizedString("Select All"), "selectAll")
        ->setShortcut(QKeySequence::SelectAll);
}

void WBMainMenu::buildActionsMenu()
{
    // Filled with the active actions by the actions controller.
    addMenu(WBLocalizedString("Actions"), kActionsMenuTag);
}

void WBMainMenu::buildWindowMenu()
{
    QMenu* menu = addMenu(WBLocalizedString("Window"));
    addItem(menu, WBLocalizedString("Minimize"), "performMiniaturize")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    addItem(menu, QString(), nullptr);
    // These three selectors match the tray menu's, so both routes end at the same application
    // command unless a responder takes the item first.
    addItem(menu, WBLocalizedString("Recorder"), "openRecorderWindow")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    addItem(menu, WBLocalizedString("Notes"), "openNotesWindow")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
    addItem(menu, WBLocalizedString("Reminders"), "openRemindersWindow")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_3));
}

void WBMainMenu::buildHelpMenu()
{
    // The tag lets addHelpItems find this menu and append below the item made here.
    QMenu* menu = addMenu(WBLocalizedString("Help"), kHelpMenuTag);
    addItem(menu, WBLocalizedString("Warblet Help"), "showHelp")
        ->setShortcut(QKeySequence::HelpContents);
}
