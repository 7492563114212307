#pragma once

#include "WBActionHandler.h"
#include "WBRecordWindowActions.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <utility>

class QWidget;
class WBAction;
class WBActionsRecorder;
class WBManagedObjectContext;
class WBNote;
class WBUserDefaults;

// Turns the stored actions into the actions menus (the recorder window's pop-up and the main
// menu's Actions menu), seeds the built-in ones, keeps the current action across launches and
// performs actions on the current recording or on a note.
class WBActiveActionsController : public QObject, public WBRecordWindowActions
{
    Q_OBJECT

public:
    // Selector of the main menu's Actions items, answered by the recorder window.
    static constexpr const char* kPerformSelector = "performActionWithMenuItem";

    // Over the library's context; the recorder is asked to stop before each action and whether
    // there is a recording; the handlers get the services.
    WBActiveActionsController(WBManagedObjectContext* context, WBUserDefaults& defaults,
                              WBActionsRecorder* recorder, const WBActionServices& services,
                              QObject* parent = nullptr);
    ~WBActiveActionsController() override;

    // The list of built-in actions read at seeding; SystemActions.plist of the resources by
    // default.
    void setSystemActionsPath(const QString& path) { mSystemActionsPath = path; }
    // Seeds the built-in actions and builds the menus.
    void awakeFromNib();
    // Once the launch is over, shows the custom actions whose script is gone in the
    // missing-actions window (modal).
    void applicationDidFinishLaunching();

    // The main menu's Actions menu (tag 912004), emptied and refilled at each rebuild, and the
    // recorder menu's current-action item (titled with the current action).
    void setMainActionsMenu(QMenu* menu);
    void setCurrentActionItem(QAction* item);

    QMenu* actionsMenu() const { return mActionsMenu; }
    void setActionsMenu(QMenu* menu);
    WBAction* currentAction() const;
    // Every action, by "sort".
    QList<WBAction*> arrangedObjects() const;
    // Custom actions whose script is gone.
    QList<WBAction*> missingActions() const;
    // The action an item of the actions menus stands for.
    static WBAction* representedAction(const QAction* item);

    // Pops the actions menu up under the anchor (the recorder window's action-menu button).
    void showActionsMenu(QWidget* anchor) override;
    bool validateMenuItem(QAction* item) const;
    bool validateMenuItem(QAction* item) override
    {
        return std::as_const(*this).validateMenuItem(item);
    }
    void performCurrentAction() override;
    void performActionWithMenuItem(QAction* item) override;
    void performActionWithNote(WBAction* action, WBNote* note);

signals:
    // The current action changed (null: no action is active); the action button follows it.
    void currentActionChanged(WBAction* action);

private:
    void p_setCurrentAction(WBAction* action);
    void p_setCurrentActionAndPerform(QAction* item);
    void p_checkForSystemAction();
    void p_addToMenu(WBAction* action, int index);
    void p_resetActionsMenu();
    void p_managedObjectsDidChange(const QVariantMap& userInfo);
    void p_showMissingActions();
    // Without "path" in userInfo the action works on the current recording.
    void p_performAction(WBAction* action, const QVariantMap& userInfo);
    QString p_currentFilepath() const;

    WBManagedObjectContext* mContext;
    WBUserDefaults& mDefaults;
    WBActionsRecorder* mRecorder;
    WBActionServices mServices;
    QString mSystemActionsPath;
    QPointer<QMenu> mActionsMenu;
    QPointer<QMenu> mMainActionsMenu;
    QPointer<QAction> mCurrentActionItem;
    WBAction* mCurrentAction = nullptr;
};
