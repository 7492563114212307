/*
 * Builds the pop-up and main menus from the active stored actions, keeps one action current and
 * runs handlers on the recording or on a note. A change to a stored action leads to a delayed
 * rebuild, which makes new items, chooses the current action again and signals if it differs. Menu
 * clicks, the current action and notes all end in p_performAction, which stops the recorder,
 * completes the input map and gives it to a new handler. The main menu has to be set before
 * awakeFromNib for the first build to fill it.
 */
#include "WBActiveActionsController.h"

#include "WBAction.h"
#include "WBActionHandler.h"
#include "WBActionsRecorder.h"
#include "WBCurrentFile.h"
#include "WBDefaultModeTimer.h"
#include "WBLocalizedString.h"
#include "WBManagedObjectContext.h"
#include "WBMissingActionsWindowController.h"
#include "WBNote.h"
#include "WBNotificationCenter.h"
#include "WBPropertyList.h"
#include "WBResources.h"
#include "WBUserDefaults.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace {

// Holds the object ID string of the action last made current, which p_resetActionsMenu compares
// with the active ones.
const QString kDefaultActionKey = QStringLiteral("defaultAction");
const char* const kRepresentedObject = "representedObject";
const char* const kSelectorProperty = "selector";

// Objects of other classes are dropped, so an empty result also serves as the test that a change
// set holds no action.
QList<WBAction*> actionsOf(const QList<WBStoreObject*>& objects)
{
    QList<WBAction*> actions;
    for (WBStoreObject* object : objects)
        if (auto* action = dynamic_cast<WBAction*>(object))
            actions.append(action);
    return actions;
}

QIcon iconOf(const WBAction* action)
{
    const QImage image = action->imageFromIconPath();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace

WBActiveActionsController::WBActiveActionsController(WBManagedObjectContext* context,
                                                     WBUserDefaults& defaults,
                                                     WBActionsRecorder* recorder,
                                                     const WBActionServices& services,
                                                     QObject* parent)
    : QObject(parent), mContext(context), mDefaults(defaults), mRecorder(recorder),
      mServices(services),
      mSystemActionsPath(WBResources::path(QStringLiteral("SystemActions.plist")))
{
    WBNotificationCenter::defaultCenter().addObserver(
        this, WBManagedObjectContext::ObjectsDidChangeNotification, nullptr,
        [this](const WBNotification& notification) {
            // Another context may post the same notification; its changes do not concern these
            // menus.
            if (notification.object == mContext)
                p_managedObjectsDidChange(notification.userInfo);
        });
}

WBActiveActionsController::~WBActiveActionsController()
{
    // The observer's lambda captures this object, so it is removed before anything is torn down.
    WBNotificationCenter::defaultCenter().removeObserver(this);
    // The menu built in p_resetActionsMenu has no parent, so it has to be deleted here.
    delete mActionsMenu;
}

void WBActiveActionsController::awakeFromNib()
{
    // Built-in actions are added before the menus are built, so a first start already shows them.
    p_checkForSystemAction();
    p_resetActionsMenu();
}

void WBActiveActionsController::applicationDidFinishLaunching()
{
    // Waits for the next event pass, so the launch callback returns before the window's exec runs.
    QTimer::singleShot(0, this, &WBActiveActionsController::p_showMissingActions);
}

void WBActiveActionsController::p_showMissingActions()
{
    const QList<WBAction*> missing = missingActions();
    if (missing.isEmpty())
        return;
    WBMissingActionsWindowController window(mContext, missing);
    window.exec();
}

void WBActiveActionsController::setMainActionsMenu(QMenu* menu)
{
    mMainActionsMenu = menu;
}

void WBActiveActionsController::setCurrentActionItem(QAction* item)
{
    mCurrentActionItem = item;
    // Set at once, because p_setCurrentAction returns early for an unchanged action and would not
    // fill in a newly given item.
    if (item && mCurrentAction)
        item->setText(mCurrentAction->displayName());
}

void WBActiveActionsController::setActionsMenu(QMenu* menu)
{
    // Without this check, setting the same menu again would schedule the deletion of the menu
    // being kept.
    if (menu == mActionsMenu)
        return;
    if (mActionsMenu)
        mActionsMenu->deleteLater();
    mActionsMenu = menu;
}

WBAction* WBActiveActionsController::currentAction() const
{
    // A deleted action can stay in the member until the delayed rebuild; callers already see none
    // during that time.
    return mCurrentAction && !mCurrentAction->isDeleted() ? mCurrentAction : nullptr;
}

QList<WBAction*> WBActiveActionsController::arrangedObjects() const
{
    return actionsOf(mContext->executeFetchRequest(
        {QStringLiteral("Action"), {}, {{QStringLiteral("sort"), true}}, 0}));
}

QList<WBAction*> WBActiveActionsController::missingActions() const
{
    QList<WBAction*> missing;
    // System actions are left out because those without a script file have an empty path by nature
    // and would be reported each time.
    for (WBAction* action : actionsOf(
             mContext->executeFetchRequest({QStringLiteral("Action"),
                                            WBPredicate::keyEquals(QStringLiteral("system"), false),
                                            {{QStringLiteral("sort"), true}},
                                            0})))
        if (action->path().isEmpty())
            missing.append(action);
    return missing;
}

WBAction* WBActiveActionsController::representedAction(const QAction* item)
{
    // QVariant gives back the exact pointer type that was stored, hence the base type here and in
    // p_addToMenu. An item without the property yields null.
    return item
               ? dynamic_cast<WBAction*>(item->property(kRepresentedObject).value<WBStoreObject*>())
               : nullptr;
}

void WBActiveActionsController::showActionsMenu(QWidget* anchor)
{
    if (!mActionsMenu)
        return;
    QFont font = mActionsMenu->font();
    font.setPointSize(11);
    mActionsMenu->setFont(font);
    // Checked at each opening, since a recording may have appeared or gone since the menu was
    // built.
    for (QAction* item : mActionsMenu->actions())
        item->setEnabled(validateMenuItem(item));
    const QPoint where = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos();
    mActionsMenu->popup(where);
}

bool WBActiveActionsController::validateMenuItem(QAction*) const
{
    // The answer is the same for all items: they need a recorder that has a recording.
    return mRecorder && mRecorder->hasRecording();
}

void WBActiveActionsController::performCurrentAction()
{
    // Without a current action the recorder is still stopped, as it would be before an action.
    if (WBAction* action = currentAction())
        p_performAction(action, {});
    else if (mRecorder)
        mRecorder->stopRecordingAndPlayback();
}

void WBActiveActionsController::performActionWithMenuItem(QAction* item)
{
    if (WBAction* action = representedAction(item))
        p_performAction(action, {});
}

void WBActiveActionsController::performActionWithNote(WBAction* action, WBNote* note)
{
    if (!action || !note)
        return;
    // A path in the map lets p_performAction pass its test for a recording, so a note can be acted
    // on when nothing has been recorded.
    p_performAction(action,
                    {{WBActionHandler::kPathKey, note->path()},
                     {WBActionHandler::kNoteKey, QVariant::fromValue<WBStoreObject*>(note)}});
}

void WBActiveActionsController::p_setCurrentAction(WBAction* action)
{
    // A rebuild that ends on the same action thus neither writes the default nor emits the signal.
    if (action == mCurrentAction)
        return;
    mCurrentAction = action;
    // With no action the stored ID is left alone, so that action can become current again once it
    // is active.
    if (action)
        mDefaults.setObject(kDefaultActionKey, action->stringFromObjectID());
    if (mCurrentActionItem)
        mCurrentActionItem->setText(action ? action->displayName()
                                           : WBLocalizedString("No Action"));
    emit currentActionChanged(action);
}

void WBActiveActionsController::p_setCurrentActionAndPerform(QAction* item)
{
    WBAction* action = representedAction(item);
    // Until the delayed rebuild an item can still stand for a deleted action, so a click is
    // checked again here.
    if (!action || action->isDeleted() || !validateMenuItem(item))
        return;
    p_setCurrentAction(action);
    p_performAction(action, {});
}

// Adds the built-in actions that the property list names and the store lacks. A row whose name a
// system action already has is skipped, so that action keeps its stored settings.
void WBActiveActionsController::p_checkForSystemAction()
{
    // Descending order puts the largest sort value first. This is fetched before any insertion,
    // because awakeFromInsert gives new objects a time in seconds, which would become that largest
    // value.
    const QList<WBAction*> existing = actionsOf(mContext->executeFetchRequest(
        {QStringLiteral("Action"), {}, {{QStringLiteral("sort"), false}}, 0}));

    QList<WBAction*> added;
    const QVariant list =
        mSystemActionsPath.isEmpty() ? QVariant() : WBPropertyList::readFile(mSystemActionsPath);
    // Without a path the variant is invalid, and anything but a list adds no rows.
    if (list.typeId() == QMetaType::QVariantList) {
        for (const QVariant& entry : list.toList()) {
            if (entry.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap row = entry.toMap();
            const QString name = row.value(QStringLiteral("name")).toString();
            // Both conditions have to match, so a user's own action of the same name does not keep
            // the built-in one out.
            const WBFetchRequest request{QStringLiteral("Action"),
                                         WBPredicate::keyEquals(QStringLiteral("system"), true) &&
                                             WBPredicate::keyEquals(QStringLiteral("name"), name),
                                         {},
                                         0};
            if (!mContext->executeFetchRequest(request).isEmpty())
                continue;
            auto* action =
                dynamic_cast<WBAction*>(mContext->insertNewObject(QStringLiteral("Action")));
            if (!action)
                continue;
            action->setName(name);
            action->setActive(row.value(QStringLiteral("active")).toBool());
            action->setSystem(true);
            action->setHandler(row.value(QStringLiteral("handler")).toString());
            action->setIcon(row.value(QStringLiteral("icon")).toString());
            const QString filename = row.value(QStringLiteral("filename")).toString();
            if (!filename.isEmpty())
                action->setPath(WBResources::path(filename));
            added.append(action);
        }
    }

    // If the largest stored value is 4, three new actions get 5, 6 and 7 in place of their
    // insertion times; an empty store starts at 0.
    double sort = existing.isEmpty() ? 0.0 : existing.first()->sort() + 1.0;
    // Plain code-unit comparison puts capitals before small letters, so Zip comes before apple.
    // Equal titles keep their order from the property list.
    std::stable_sort(added.begin(), added.end(), [](const WBAction* a, const WBAction* b) {
        return a->displayName().compare(b->displayName()) < 0;
    });
    for (WBAction* action : added) {
        action->setSort(sort);
        sort += 1.0;
    }
}

void WBActiveActionsController::p_addToMenu(WBAction* action, int index)
{
    const QString title = action->displayName();
    const QIcon icon = iconOf(action);
    const QVariant represented = QVariant::fromValue<WBStoreObject*>(action);

    QAction* popUpItem = mActionsMenu->addAction(icon, title);
    popUpItem->setProperty(kRepresentedObject, represented);
    connect(popUpItem, &QAction::triggered, this,
            [this, popUpItem] { p_setCurrentActionAndPerform(popUpItem); });

    if (!mMainActionsMenu)
        return;
    // Owned by the main menu, so the clear() in p_resetActionsMenu can delete it at the next
    // rebuild.
    auto* mainItem = new QAction(icon, title, mMainActionsMenu);
    mainItem->setProperty(kRepresentedObject, represented);
    mainItem->setProperty(kSelectorProperty, QString::fromLatin1(kPerformSelector));
    if (index < 10) {
        // Follows the number row: index 0 gives 1, index 8 gives 9 and index 9 gives 0. The third
        // action gets Ctrl+Alt+3, and an eleventh gets no shortcut.
        const int digit = index == 9 ? 0 : index + 1;
        mainItem->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(Qt::Key_0 + digit)));
    }
    mMainActionsMenu->addAction(mainItem);
}

// Rebuilds both menus and then settles the current action: the remembered one if active, else the
// present one if still active, else the first in sort order.
void WBActiveActionsController::p_resetActionsMenu()
{
    setActionsMenu(new QMenu(WBLocalizedString("Actions")));
    if (mMainActionsMenu)
        mMainActionsMenu->clear();

    const QList<WBAction*> active = actionsOf(
        mContext->executeFetchRequest({QStringLiteral("Action"),
                                       WBPredicate::keyEquals(QStringLiteral("active"), true),
                                       {{QStringLiteral("sort"), true}},
                                       0}));
    const QString remembered = mDefaults.stringForKey(kDefaultActionKey);
    WBAction* current = nullptr;
    for (int index = 0; index < active.size(); ++index) {
        WBAction* action = active.at(index);
        p_addToMenu(action, index);
        if (action->stringFromObjectID() == remembered)
            current = action;
    }
    // Only an action that is still active and in the store stays current.
    if (!current && active.contains(mCurrentAction))
        current = mCurrentAction;
    // With no active action current stays null, and p_setCurrentAction then clears a former
    // choice.
    if (!current && !active.isEmpty())
        current = active.first();
    p_setCurrentAction(current);
}

void WBActiveActionsController::p_managedObjectsDidChange(const QVariantMap& userInfo)
{
    for (const char* key : {"inserted", "updated", "deleted"}) {
        const auto objects =
            userInfo.value(QString::fromLatin1(key)).value<QList<WBStoreObject*>>();
        if (!actionsOf(objects).isEmpty()) {
            // The timer waits 100 ms and then for open menus and dialogs to close, so a pop-up is
            // not replaced while the user is choosing from it.
            WBDefaultModeTimer::singleShot(100, this, [this] { p_resetActionsMenu(); });
            // One action in any of the three sets is enough, and returning here keeps a
            // notification from starting more than one rebuild.
            return;
        }
    }
}

void WBActiveActionsController::p_performAction(WBAction* action, const QVariantMap& userInfo)
{
    // On the current recording only once there is one: never on the stand-in sound.
    if (!userInfo.contains(WBActionHandler::kPathKey) && !(mRecorder && mRecorder->hasRecording()))
        return;
    if (mRecorder)
        mRecorder->stopRecordingAndPlayback();
    // Tested after the stop, so an action deleted in the course of it is not performed.
    if (!action || action->isDeleted())
        return;
    // With an unknown handler name the recorder has been stopped but nothing is performed.
    const WBActionHandlerClass* handlerClass = WBActionHandler::classNamed(action->handler());
    if (!handlerClass)
        return;
    // The recording's path is read after the stop, which may have ended it.
    QVariantMap input = userInfo;
    // A note's path is already in the map and must not be replaced by that of the recording.
    if (!input.contains(WBActionHandler::kPathKey))
        input.insert(WBActionHandler::kPathKey, p_currentFilepath());
    const QString script = action->path();
    // The key is left out when no script resolves, so a handler has to cope with its absence.
    if (!script.isEmpty())
        input.insert(WBActionHandler::kScriptURLKey, QUrl::fromLocalFile(script));
    std::unique_ptr<WBActionHandler> handler = handlerClass->create(mServices);
    handler->performAction(input);
    // A handler with an open sheet now owns itself and goes through releaseSelf; letting go of the
    // pointer keeps it from being deleted on return. Other handlers are deleted as this function
    // ends.
    if (handler->isKeptAlive())
        handler.release();
}

QString WBActiveActionsController::p_currentFilepath() const
{
    // Without a current-file service the path is empty, and the handler still runs with that empty
    // path.
    return mServices.currentFile ? mServices.currentFile->currentFilepath() : QString();
}
