#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class WBMainMenu;
class WBUndoStack;

// The application's share of the menus: the main menu's responders of last resort (the Edit
// and window items, the Actions items, the recorder's items before its window is made), its
// keys in every window (WBMainMenuKeys), the tray icon's menu and the Help menu's last items.
// An item that no responder performs goes by its selector to the application's command of
// that name.
class WBApplicationMenus : public QObject
{
    Q_OBJECT

public:
    // What the items that no responder performs do, by selector ("openNotesWindow",
    // "quitApplication", ...); a selector without a command does nothing.
    using Commands = QHash<QString, std::function<void()>>;

    struct Collaborators
    {
        WBMainMenu& mainMenu;
        Commands commands;
        // Runs before any command: what the application must have done first.
        std::function<void()> prepare;
        // The Actions menus' items: performed, and enabled, by the actions controller.
        std::function<void(QAction* item)> performAction;
        std::function<bool(QAction* item)> validateAction;
        // Whether the recorder window is made. Before, recording and choosing an effect open
        // it (the "openRecorderWindow" command) and go on there; without it there is no take.
        std::function<bool()> hasRecorder;
        // The store's undo manager for Undo and Redo outside text fields; null while none.
        std::function<WBUndoStack*()> undoManager;
    };

    // Adds the responders to the main menu, asked after every window's, and gives every window
    // the main menu's keys.
    explicit WBApplicationMenus(Collaborators collaborators, QObject* parent = nullptr);

    // The tray icon's menu: the window openers, the Recorder and Actions menus, Save As, About,
    // Preferences and Quit. Made on the first call; it goes with this object.
    QMenu* statusMenu();
    // "Visit Wickbourne" and "Email Support..." at the end of the Help menu.
    void addHelpItems();

private:
    void p_addResponders();
    void p_perform(const QString& selector);

    Collaborators mCollaborators;
    QMenu* mStatusMenu = nullptr;
};
