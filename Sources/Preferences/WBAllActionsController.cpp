/*
 * Presents the store's actions as a table, from a sorted list of pointers that is rebuilt whole
 * instead of being patched. updateAction, remove and acceptDrop change the store objects first and
 * then call rearrangeObjects; change notifications of the same context lead there too. A drag
 * travels as row numbers: mimeData writes them, dropMimeData reads the first back, and acceptDrop
 * turns the move into new sort keys. Each rebuild is a model reset, so row numbers and indexes
 * taken before it must not be used after it.
 */
#include "WBAllActionsController.h"

#include "WBAction.h"
#include "WBActionOrder.h"
#include "WBLocalizedString.h"
#include "WBManagedObjectContext.h"
#include "WBNotificationCenter.h"
#include "WBPropertyList.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeData>
#include <QPixmap>

#include <algorithm>

const QString WBAllActionsController::kWBZActionMovedRowsType =
    QStringLiteral("application/x-warblet-action-moved-rows");

namespace {

// Searches the three object lists of a change notification for an action, so that changes to other
// kinds of objects do not reset the table. A missing key reads as an empty list.
bool holdsActions(const QVariantMap& userInfo)
{
    for (const char* key : {"inserted", "updated", "deleted"})
        for (WBStoreObject* object :
             userInfo.value(QString::fromLatin1(key)).value<QList<WBStoreObject*>>())
            if (dynamic_cast<WBAction*>(object))
                return true;
    return false;
}

} // namespace

WBAllActionsController::WBAllActionsController(WBManagedObjectContext* context,
                                               std::function<bool()> save, QObject* parent)
    : QAbstractTableModel(parent), mContext(context), mSave(std::move(save))
{
    WBNotificationCenter::defaultCenter().addObserver(
        this, WBManagedObjectContext::ObjectsDidChangeNotification, nullptr,
        [this](const WBNotification& notification) {
            // The sender is compared here, so a change in another context leaves this list alone.
            if (notification.object == mContext)
                p_managedObjectsDidChange(notification.userInfo);
        });
    rearrangeObjects();
}

WBAllActionsController::~WBAllActionsController()
{
    // The observer's lambda holds this, so it has to go before the object does.
    WBNotificationCenter::defaultCenter().removeObserver(this);
}

// Null for a row outside the list, -1 included, so callers can test the pointer instead of the
// range; an invalid index has row -1 and ends here too.
WBAction* WBAllActionsController::actionAt(int row) const
{
    return row >= 0 && row < mArranged.size() ? mArranged.at(row) : nullptr;
}

void WBAllActionsController::rearrangeObjects()
{
    // The new list is complete before the reset begins, so views do not meet a half-filled one. An
    // action marked as deleted is skipped even if the fetch still returns it.
    QList<WBAction*> arranged;
    if (mContext)
        for (WBStoreObject* object : mContext->executeFetchRequest(
                 {QStringLiteral("Action"), {}, {{QStringLiteral("sort"), true}}, 0}))
            if (auto* action = dynamic_cast<WBAction*>(object); action && !action->isDeleted())
                arranged.append(action);
    beginResetModel();
    mArranged = arranged;
    endResetModel();
}

void WBAllActionsController::p_managedObjectsDidChange(const QVariantMap& userInfo)
{
    if (holdsActions(userInfo))
        rearrangeObjects();
}

WBAction* WBAllActionsController::insertAction(const QString& name, const QString& path,
                                               const QString& icon)
{
    // Null means that no action was made, and nothing is saved. Otherwise both flags are set
    // before updateAction, so that its save covers them together with the name, path and icon.
    auto* action = dynamic_cast<WBAction*>(mContext->insertNewObject(QStringLiteral("Action")));
    if (!action)
        return nullptr;
    action->setSystem(false);
    // A new action is offered in the actions menus at once.
    action->setActive(true);
    updateAction(action, name, path, icon);
    return action;
}

void WBAllActionsController::updateAction(WBAction* action, const QString& name,
                                          const QString& path, const QString& icon)
{
    action->setName(name);
    action->setPath(path);
    action->setIcon(icon);
    // The save callback presents a failure itself, so its result is not needed here; the list is
    // rearranged either way.
    if (mSave)
        mSave();
    rearrangeObjects();
}

bool WBAllActionsController::canRemove(const QList<int>& rows) const
{
    if (rows.isEmpty())
        return false;
    // One built-in action or one row outside the list rules out the whole set: with five actions,
    // rows 1 and 9 give false, because actionAt(9) is null.
    return std::all_of(rows.begin(), rows.end(), [this](int row) {
        const WBAction* action = actionAt(row);
        return action && !action->isSystemAction();
    });
}

void WBAllActionsController::remove(const QList<int>& rows)
{
    if (!canRemove(rows))
        return;
    // Rows become pointers before the first deletion, since a change notification could rebuild
    // mArranged in between and shift the row numbers still to be used.
    QList<WBAction*> actions;
    for (int row : rows)
        actions.append(actionAt(row));
    for (WBAction* action : actions)
        mContext->deleteObject(action);
    rearrangeObjects();
}

bool WBAllActionsController::acceptDrop(int from, int to)
{
    // The keys are collected in row order, so from and to can be applied to them as row numbers.
    // No result means that the row stays where it is, and no key is written.
    QList<double> keys;
    for (const WBAction* action : std::as_const(mArranged))
        keys.append(action->sort());
    const std::optional<QList<double>> moved = WBActionOrder::keysAfterDrop(keys, from, to);
    if (!moved)
        return false;
    // Written by the next save of the store.
    const QList<WBAction*> actions = mArranged;
    // The new keys are matched to the rows as they stood before the drop; the visible order
    // changes only with rearrangeObjects. The loop runs over its own copy of the list, which a
    // rebuild of mArranged cannot disturb, and leaves actions whose key is unchanged alone.
    for (int row = 0; row < actions.size(); ++row)
        if (actions.at(row)->sort() != moved->at(row))
            actions.at(row)->setSort(moved->at(row));
    rearrangeObjects();
    return true;
}

// The table is flat: a valid parent is a cell, and cells have no rows below them.
int WBAllActionsController::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(mArranged.size());
}

int WBAllActionsController::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WBAllActionsController::data(const QModelIndex& index, int role) const
{
    const WBAction* action = actionAt(index.row());
    if (!index.isValid() || !action)
        return QVariant();
    // The variant holds the base class pointer, so it has to be read back as WBStoreObject* and
    // then cast to WBAction.
    if (role == ActionRole)
        return QVariant::fromValue<WBStoreObject*>(const_cast<WBAction*>(action));
    if (index.column() == ActiveColumn) {
        if (role == Qt::CheckStateRole)
            return action->active() ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::ToolTipRole)
            return WBLocalizedString("Offer the action in the actions menus");
        // Other roles stop here for this column, so the check box stands without a text or an
        // icon.
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
        return action->displayName();
    case Qt::DecorationRole: {
        const QImage image = action->imageFromIconPath();
        return image.isNull() ? QVariant() : QVariant(QIcon(QPixmap::fromImage(image)));
    }
    case SecondLineRole: {
        // A path comes before both fixed texts: "/opt/tools/backup.sh" shows as "backup.sh", for a
        // built-in action as well.
        const QString script = action->path();
        if (!script.isEmpty())
            return QFileInfo(script).fileName();
        return action->isSystemAction() ? WBLocalizedString("Built-in")
                                        : WBLocalizedString("File missing");
    }
    case Qt::ToolTipRole:
        return action->path();
    default:
        return QVariant();
    }
}

bool WBAllActionsController::setData(const QModelIndex& index, const QVariant& value, int role)
{
    WBAction* action = actionAt(index.row());
    if (!action || index.column() != ActiveColumn || role != Qt::CheckStateRole)
        return false;
    // Qt::Checked is 2, so a partially checked value of 1 counts as off.
    const bool active = value.toInt() == Qt::Checked;
    // flags disables this box in the view, but setData can also be called directly, so the rule is
    // enforced here again.
    if (!active && !action->canDeactivate())
        return false;
    action->setActive(active);
    // Whether the others can be switched off changed with it.
    emit dataChanged(this->index(0, ActiveColumn), this->index(rowCount() - 1, ActiveColumn));
    return true;
}

QVariant WBAllActionsController::headerData(int section, Qt::Orientation orientation,
                                            int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return section == ActiveColumn ? WBLocalizedString("On") : WBLocalizedString("Action");
}

Qt::ItemFlags WBAllActionsController::flags(const QModelIndex& index) const
{
    const WBAction* action = actionAt(index.row());
    // The area outside the rows accepts drops, which is what lets a row be dropped below the last
    // one.
    if (!index.isValid() || !action)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled |
                          Qt::ItemNeverHasChildren;
    // The one action left in the menus stays there.
    if (index.column() != ActiveColumn || !action->active() || action->canDeactivate())
        flags |= Qt::ItemIsEnabled;
    if (index.column() == ActiveColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QStringList WBAllActionsController::mimeTypes() const
{
    return {kWBZActionMovedRowsType};
}

QMimeData* WBAllActionsController::mimeData(const QModelIndexList& indexes) const
{
    // A row can come with one index for each of its columns, so its number is added once: the
    // cells (2, 0) and (2, 1) give the single entry 2.
    QVariantList rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && !rows.contains(qlonglong(index.row())))
            rows.append(qlonglong(index.row()));
    if (rows.isEmpty())
        return nullptr;
    auto* data = new QMimeData();
    data->setData(kWBZActionMovedRowsType, WBPropertyList::toXml(rows));
    return data;
}

int WBAllActionsController::draggedRow(const QMimeData* data)
{
    if (!data || !data->hasFormat(kWBZActionMovedRowsType))
        return -1;
    // A payload that does not hold a list reads as an empty one and so ends in -1, which
    // canDropMimeData refuses.
    const QVariantList rows = WBPropertyList::fromXml(data->data(kWBZActionMovedRowsType)).toList();
    return rows.isEmpty() ? -1 : int(rows.first().toLongLong());
}

Qt::DropActions WBAllActionsController::supportedDropActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions WBAllActionsController::supportedDragActions() const
{
    return Qt::MoveAction;
}

bool WBAllActionsController::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                             const QModelIndex&) const
{
    return action == Qt::MoveAction && draggedRow(data) >= 0;
}

// Qt gives row -1 for a drop right on an item, with that item as parent, or on empty space,
// without a parent. With five rows, a drop on row 2 becomes 2 and one on empty space becomes 5; a
// drop between rows already brings its row.
bool WBAllActionsController::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                          int, const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, 0, parent))
        return false;
    // A drop on a row falls above it; a drop below the rows falls after the last one.
    if (row < 0)
        row = parent.isValid() ? parent.row() : rowCount();
    return acceptDrop(draggedRow(data), row);
}
