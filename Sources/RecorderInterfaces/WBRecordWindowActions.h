#pragma once

class QAction;
class QWidget;

// What the recorder window needs of the active-actions controller: it performs the current
// action and the Actions menu items on the current recording, pops up the actions menu under
// its button and says which of its items are enabled. The actions controller implements it.
class WBRecordWindowActions
{
public:
    virtual ~WBRecordWindowActions() = default;

    virtual void performCurrentAction() = 0;
    virtual void performActionWithMenuItem(QAction* item) = 0;
    virtual void showActionsMenu(QWidget* sender) = 0;
    virtual bool validateMenuItem(QAction* item) = 0;
};
