#pragma once

#include "WBScriptChooser.h"

#include <QDialog>
#include <QList>

class QListWidget;
class QPushButton;
class WBAction;
class WBManagedObjectContext;

// The window shown after launch for custom actions whose script can no longer be found: the
// user points an action to its script again (Find...), or deletes every action still missing
// (Remove All). Closing the window deletes nothing: the actions are offered again at the next
// launch.
class WBMissingActionsWindowController : public QDialog
{
    Q_OBJECT

public:
    WBMissingActionsWindowController(
        WBManagedObjectContext* context, const QList<WBAction*>& missingActions,
        WBScriptChooser::Chooser chooser = WBScriptChooser::fileDialog(),
        QWidget* parent = nullptr);
    ~WBMissingActionsWindowController() override;

    // The actions still missing, in the list's order.
    QList<WBAction*> missingActions() const { return mMissingActions; }
    QListWidget* list() const { return oList; }

    // Lets the user choose the selected action's script; a repaired action leaves the list, and
    // the window closes when none is left.
    void find();
    // Deletes the actions still listed from the store and closes the window.
    void removeAll();

private:
    void p_reloadList();
    void p_deleteMissingActions();

    WBManagedObjectContext* mContext;
    QList<WBAction*> mMissingActions;
    WBScriptChooser::Chooser mChooser;
    QListWidget* oList;
    QPushButton* mFindButton;
};
