#pragma once

#include "WBActionPanel.h"
#include "WBPreferencePaneServices.h"
#include "WBScriptChooser.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;
class QToolButton;
class WBAction;
class WBActionsTableView;
class WBAllActionsController;
class WBManagedObjectContext;

// The Actions pane: every action in the user's order, which the actions menus follow; custom
// actions (a name, an executable script, an icon) are added, edited in the editor sheet and
// removed here, built-in ones can only be switched off; rows move by dragging.
class WBActionsPreferencesController : public QWidget
{
    Q_OBJECT

public:
    struct Collaborators
    {
        WBManagedObjectContext* context = nullptr;
        // Saves the store, presenting a failure.
        std::function<bool()> save;
        WBHelpOpener showHelpForAnchor;
        WBScriptChooser::Chooser chooser = WBScriptChooser::fileDialog();
    };

    explicit WBActionsPreferencesController(const Collaborators& collaborators,
                                            QWidget* parent = nullptr);
    ~WBActionsPreferencesController() override;

    // Opens the editor sheet empty, for a new action.
    void newAction();
    // Opens the editor sheet on the selected custom action; nothing for a built-in one. With
    // nothing selected it works as newAction.
    void editAction();
    // Removes the selected action when it is a custom one.
    void removeAction();
    bool canRemove() const;
    void showCustomActionsHelp();

    WBAllActionsController* actionsController() const { return oActionsController; }
    WBActionsTableView* actionsTable() const { return oActionsTable; }
    // The editor sheet while it is open.
    WBActionPanel* actionPanel() const { return mPanel; }
    // The row selected, -1 for none.
    int selectedRow() const;

private:
    void p_beginSheet(WBAction* action);
    void p_actionPanelDidEnd(int returnCode, WBAction* action);
    void p_updateButtons();

    Collaborators mServices;
    WBAllActionsController* oActionsController;
    WBActionsTableView* oActionsTable;
    QToolButton* mRemoveButton;
    QPushButton* mEditButton;
    QPointer<WBActionPanel> mPanel;
};
