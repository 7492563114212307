/*
 * Keeps the folders that are not deleted as list rows and passes the topmost selected one to the
 * note list. The row array is replaced in one place, the fetch, which also carries the selection
 * over to the new rows. Adding, deleting and reordering follow the same path: change the store's
 * objects, fetch again, fix the selection where needed, then save. Changes that come from
 * elsewhere arrive through the context's notification and lead to the same fetch. Drops are
 * checked first and checked again when performed, since rows in a drag are mere positions in the
 * current list.
 */
#include "WBFoldersArrayController.h"

#include "WBFolder.h"
#include "WBLibrary.h"
#include "WBLocalizedString.h"
#include "WBManagedObjectContext.h"
#include "WBMovedRows.h"
#include "WBNote.h"
#include "WBNotesArrayController.h"
#include "WBNotificationCenter.h"
#include "WBUndoStack.h"

#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPalette>

const QString WBFoldersArrayController::kWBWLFolderMovedRowsType =
    QStringLiteral("WB_WL_FOLDER_MOVED_ROWS_TYPE");

namespace {

// A key absent from the notification yields an empty list and so false.
bool holdsFolder(const QVariant& objects)
{
    for (WBStoreObject* object : objects.value<QList<WBStoreObject*>>())
        if (dynamic_cast<WBFolder*>(object))
            return true;
    return false;
}

// Moves the notes (files and all) into the folder; when one of them cannot go, those moved
// before it come back and nothing changed. On success the move back is the undo, which in
// turn registers the move again. Lives with the context, not with a window.
bool moveNotesWithInfo(WBManagedObjectContext* context, WBFolder* folder,
                       const QList<WBNote*>& notes)
{
    if (!folder || notes.isEmpty())
        return false;
    WBFolder* from = notes.first()->folder();
    WBUndoStack* undo = context->undoManager();
    // Earlier changes are processed while undo registration is still on, and the moves below while
    // it is off, so the undo registered at the end is the one that stands for them.
    context->processPendingChanges();
    undo->disableUndoRegistration();
    QList<std::pair<WBNote*, WBFolder*>> moved;
    bool allMoved = true;
    for (WBNote* note : notes) {
        // Each note's own source is noted before the move, because afterwards folder() no longer
        // tells it and the way back would be lost.
        WBFolder* source = note->folder();
        if (!note->moveToFolder(folder)) {
            allMoved = false;
            // Leaving the loop rather than the function matters: undo registration must be
            // switched on again on the failing path too.
            break;
        }
        moved.append({note, source});
    }
    if (!allMoved)
        for (auto it = moved.rbegin(); it != moved.rend(); ++it)
            it->first->moveToFolder(it->second);
    context->processPendingChanges();
    undo->enableUndoRegistration();
    if (!allMoved)
        return false;
    undo->registerUndo([context, from, notes] { moveNotesWithInfo(context, from, notes); });
    undo->setActionName(notes.size() == 1 ? WBLocalizedString("Move Note")
                                          : WBLocalizedString("Move Notes"));
    return true;
}

} // namespace

WBFoldersArrayController::WBFoldersArrayController(const Collaborators& collaborators,
                                                   QObject* parent)
    : QAbstractListModel(parent), mContext(collaborators.context),
      oNotesArrayController(collaborators.notesController),
      mDeleteFolderCandidate(collaborators.deleteFolderCandidate),
      mSelection(new QItemSelectionModel(this, this))
{
    connect(mSelection, &QItemSelectionModel::selectionChanged, this,
            &WBFoldersArrayController::p_selectionDidChange);
    WBNotificationCenter::defaultCenter().addObserver(
        this, WBManagedObjectContext::ObjectsDidChangeNotification, mContext,
        [this](const WBNotification& notification) {
            p_managedObjectsDidChange(notification.userInfo);
        });
    connect(mContext, &WBManagedObjectContext::objectDidChangeValue, this,
            &WBFoldersArrayController::p_objectDidChangeValue);
}

void WBFoldersArrayController::awakeFromNib()
{
    // This fetch serves to catch an error, since p_fetch asks for none; its rows are not used. An
    // empty result without an error description is no failure and goes on.
    WBStoreError error;
    const QList<WBStoreObject*> fetched =
        mContext->executeFetchRequest({QStringLiteral("Folder"), {}, {}, 0}, &error);
    if (fetched.isEmpty() && !error.description.isEmpty()) {
        if (WBLibrary* library = WBLibrary::ofContext(mContext))
            library->presentError(error);
        return;
    }
    p_fetch();
    // Selecting the first row also gives the note list its first content, through
    // p_selectionDidChange.
    if (!mArranged.isEmpty())
        mSelection->select(index(0), QItemSelectionModel::ClearAndSelect);
}

void WBFoldersArrayController::p_fetch()
{
    const QList<WBStoreObject*> fetched =
        mContext->executeFetchRequest({QStringLiteral("Folder"),
                                       WBPredicate::keyEquals(QStringLiteral("deleted"), false),
                                       {{QStringLiteral("sort"), true}},
                                       0});
    QList<WBFolder*> folders;
    for (WBStoreObject* object : fetched)
        folders.append(static_cast<WBFolder*>(object));
    // With the same folders in the same order, a repaint is enough. A model reset would make the
    // view drop its selection and close an open rename editor.
    if (folders == mArranged) {
        if (!mArranged.isEmpty())
            emit dataChanged(index(0), index(int(mArranged.size()) - 1));
        return;
    }
    // The selection is kept as folders, not rows, and read before the reset: afterwards the same
    // row numbers may belong to other folders. Folders that are gone simply drop out of it.
    const QList<WBFolder*> selected = selectedObjects();
    beginResetModel();
    mArranged = folders;
    endResetModel();
    QItemSelection selection;
    for (WBFolder* folder : selected)
        if (const int row = rowOfFolder(folder); row >= 0)
            selection.select(index(row), index(row));
    mSelection->select(selection, QItemSelectionModel::ClearAndSelect);
    // The note list follows the selection even when the reset took it away.
    p_selectionDidChange();
}

// A null or unlisted folder gives -1, which setSelectedObject turns into an empty selection.
int WBFoldersArrayController::rowOfFolder(const WBFolder* folder) const
{
    for (qsizetype row = 0; row < mArranged.size(); ++row)
        if (mArranged[row] == folder)
            return int(row);
    return -1;
}

// Any row outside the list gives null, including the -1 of an invalid index or of a pointer below
// the last row, so callers can pass such rows unchecked.
WBFolder* WBFoldersArrayController::folderAtRow(int row) const
{
    return row >= 0 && row < mArranged.size() ? mArranged[row] : nullptr;
}

QList<WBFolder*> WBFoldersArrayController::selectedObjects() const
{
    QList<WBFolder*> folders;
    // Walking the rows instead of the selection gives list order, whatever order the user clicked
    // in; selectedObject is therefore the topmost selected folder.
    for (qsizetype row = 0; row < mArranged.size(); ++row)
        if (mSelection->isSelected(index(int(row))))
            folders.append(mArranged[row]);
    return folders;
}

WBFolder* WBFoldersArrayController::selectedObject() const
{
    const QList<WBFolder*> selected = selectedObjects();
    return selected.isEmpty() ? nullptr : selected.first();
}

void WBFoldersArrayController::setSelectedObject(WBFolder* folder)
{
    const int row = rowOfFolder(folder);
    if (row < 0) {
        mSelection->clearSelection();
        return;
    }
    mSelection->select(index(row), QItemSelectionModel::ClearAndSelect);
    // The current index, where keyboard movement starts, follows the selection; NoUpdate leaves
    // the selection just made as it is.
    mSelection->setCurrentIndex(index(row), QItemSelectionModel::NoUpdate);
}

bool WBFoldersArrayController::isSystemFolderSelected() const
{
    const WBFolder* folder = selectedObject();
    return folder && folder->isSystemFolder();
}

void WBFoldersArrayController::p_selectionDidChange()
{
    WBFolder* folder = selectedObject();
    // Extending the selection below the topmost folder changes nothing here, so the note list is
    // not reloaded. The same test makes the extra call at the end of p_fetch harmless when the
    // folder is already shown.
    if (folder == mShownFolder || !oNotesArrayController)
        return;
    oNotesArrayController->breakRetainCycle();
    // Recorded before the content is switched, so a selection change raised during the switch
    // finds the folder already shown and returns.
    mShownFolder = folder;
    oNotesArrayController->setContentFolder(folder);
}

// Adding and deleting

WBFolder* WBFoldersArrayController::add()
{
    WBFolder* folder = WBFolder::createRootFolder(mContext);
    if (!folder)
        return nullptr;
    // The fetch must come before the selection: setSelectedObject looks the folder up among the
    // rows and would clear the selection for one not listed yet.
    p_fetch();
    setSelectedObject(folder);
    WBSaveMOC(mContext);
    return folder;
}

void WBFoldersArrayController::remove()
{
    // This looks at the topmost selected folder. When that is the system folder nothing is
    // deleted, even if other folders are selected with it.
    if (isSystemFolderSelected())
        return;
    QList<WBFolder*> folders;
    for (WBFolder* folder : selectedObjects())
        if (!folder->isSystemFolder())
            folders.append(folder);
    if (folders.isEmpty())
        return;
    // The row is taken while the folder is still listed; after the deletion it serves to choose
    // the next selection.
    const int row = rowOfFolder(folders.first());
    WBUndoStack* undo = mContext->undoManager();
    undo->beginUndoGrouping();
    // Every deleted folder's directory goes to the Trash at quit, unless a folder of the
    // store has that path again by then.
    for (WBFolder* folder : folders) {
        // The path is read before the folder is deleted from the context.
        if (mDeleteFolderCandidate)
            mDeleteFolderCandidate(folder->path());
        mContext->deleteObject(folder);
    }
    // The deletions are processed inside the group, so that one undo brings all the folders back.
    mContext->processPendingChanges();
    undo->endUndoGrouping();
    undo->setActionName(folders.size() == 1 ? WBLocalizedString("Delete Folder")
                                            : WBLocalizedString("Delete Folders"));
    p_fetch();
    // The folder that moved up into the first deleted row is selected, or the last one if the end
    // was deleted: of five folders, deleting rows 3 and 4 leaves three, and min(3, 2) selects row
    // 2. An empty list gives -1 and clears the selection.
    setSelectedObject(folderAtRow(std::min(row, int(mArranged.size()) - 1)));
    WBSaveMOC(mContext);
}

// Drops

QList<WBNote*> WBFoldersArrayController::p_notesFromRows(const QMimeData* data) const
{
    return oNotesArrayController ? oNotesArrayController->notesOfDrag(data) : QList<WBNote*>();
}

QList<WBFolder*> WBFoldersArrayController::p_foldersFromRows(const QMimeData* data) const
{
    QList<WBFolder*> folders;
    for (int row : WBMovedRows::rowsOf(data, kWBWLFolderMovedRowsType)) {
        WBFolder* folder = folderAtRow(row);
        // One row that no longer exists voids the whole drag, rather than moving a part of it.
        if (!folder)
            return {};
        folders.append(folder);
    }
    return folders;
}

WBFoldersArrayController::Drop WBFoldersArrayController::validateDrop(const QMimeData* data,
                                                                      int proposedRow) const
{
    if (data && data->hasFormat(WBNotesArrayController::kWBWLNoteMovedRowsType)) {
        WBFolder* target = folderAtRow(proposedRow);
        // The selected folder is refused because its notes are the ones shown and would go
        // nowhere.
        if (!target || target->isMissing() || target == selectedObject())
            return {};
        const QList<WBNote*> notes = p_notesFromRows(data);
        if (notes.isEmpty())
            return {};
        // A single note that cannot go refuses the whole drop, in line with the move itself, which
        // is all or nothing.
        for (const WBNote* note : notes)
            if (!note->canBeMovedToFolder(target))
                return {};
        return {DropOperation::MoveOnRow, proposedRow};
    }
    // Row 0 is excluded because the gap above it would put a folder before the system folder; a
    // row equal to the count is the end of the list.
    if (data && data->hasFormat(kWBWLFolderMovedRowsType) && proposedRow >= 1 &&
        proposedRow <= mArranged.size()) {
        const QList<WBFolder*> dragged = p_foldersFromRows(data);
        if (dragged.isEmpty() || dragged.first()->isSystemFolder())
            return {};
        return {DropOperation::MoveAboveRow, proposedRow};
    }
    return {};
}

bool WBFoldersArrayController::acceptDrop(const QMimeData* data, const Drop& drop)
{
    // Validated again against the list as it is now. This also ensures that the drag holds at
    // least one folder before first() is called below.
    const Drop valid = validateDrop(data, drop.row);
    if (valid.operation != drop.operation || drop.operation == DropOperation::None)
        return false;
    if (drop.operation == DropOperation::MoveOnRow) {
        if (!p_moveNotesToFolder(p_notesFromRows(data), folderAtRow(drop.row)))
            return false;
        WBSaveMOC(mContext);
        return true;
    }
    // Of several dragged folders, just the first, the topmost in the drag data, is moved.
    return p_reorder(rowOfFolder(p_foldersFromRows(data).first()), drop.row);
}

bool WBFoldersArrayController::p_moveNotesToFolder(const QList<WBNote*>& notes, WBFolder* folder)
{
    return moveNotesWithInfo(mContext, folder, notes);
}

std::optional<QList<double>> WBFoldersArrayController::reorderedSortKeys(const QList<double>& keys,
                                                                         int from, int to)
{
    const int count = int(keys.size());
    // Row 0 neither moves nor gets anything put before it, and the gaps directly above and below
    // the dragged row would leave it in place.
    if (from < 1 || from >= count || to < 1 || to > count || to == from || to == from + 1)
        return std::nullopt;
    // The dragged row takes the key of the row it lands before, and the rows from there on move up
    // to the next key. Keys {0, 1, 2, 3} with from 3 and to 1 become {0, 2, 3, 1}: the last folder
    // now sorts second. At the end of the list it gets the last key plus 1.
    const double newKey = to < count ? keys[to] : keys[count - 1] + 1.0;
    QList<double> result = keys;
    for (int i = to; i < count; ++i)
        result[i] = i + 1 < count ? keys[i + 1] : keys[i] + 1.0;
    // Set after the loop, which also shifts the dragged row's key when it lies at or below the
    // gap.
    result[from] = newKey;
    return result;
}

bool WBFoldersArrayController::p_reorder(int from, int to)
{
    QList<double> keys;
    for (const WBFolder* folder : std::as_const(mArranged))
        keys.append(folder->sort());
    const std::optional<QList<double>> reordered = reorderedSortKeys(keys, from, to);
    if (!reordered)
        return false;
    // The copy keeps folders and keys paired by row even if a fetch replaces mArranged while the
    // keys are being set.
    const QList<WBFolder*> folders = mArranged;
    for (qsizetype row = 0; row < folders.size(); ++row)
        if ((*reordered)[row] != keys[row])
            folders[row]->setSort((*reordered)[row]);
    p_fetch();
    WBSaveMOC(mContext);
    return true;
}

// The store's changes

void WBFoldersArrayController::p_managedObjectsDidChange(const QVariantMap& userInfo)
{
    // A folder inserted, updated or deleted can change the rows or their order, so the list is
    // fetched again.
    if (holdsFolder(userInfo.value(QStringLiteral("inserted"))) ||
        holdsFolder(userInfo.value(QStringLiteral("updated"))) ||
        holdsFolder(userInfo.value(QStringLiteral("deleted")))) {
        p_fetch();
        return;
    }
    // Notes changed: the badge and the missing state may have too.
    if (!mArranged.isEmpty())
        emit dataChanged(index(0), index(int(mArranged.size()) - 1));
}

void WBFoldersArrayController::p_objectDidChangeValue(WBStoreObject* object, const QString& key)
{
    // A rename is repainted at once, and in its own row alone. An object that is not a folder
    // becomes null in the cast and finds no row.
    if (key != QLatin1String("name"))
        return;
    const int row = rowOfFolder(dynamic_cast<WBFolder*>(object));
    if (row >= 0)
        emit dataChanged(index(row), index(row));
}

// The list

int WBFoldersArrayController::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(mArranged.size());
}

QVariant WBFoldersArrayController::data(const QModelIndex& index, int role) const
{
    WBFolder* folder = folderAtRow(index.row());
    if (!folder)
        return QVariant();
    switch (role) {
    case ObjectRole:
        // Wrapped as the base type, which is the type the cell reads back before casting down to a
        // folder.
        return QVariant::fromValue<WBStoreObject*>(folder);
    case Qt::DisplayRole:
    case Qt::EditRole:
        return folder->name();
    case Qt::ForegroundRole:
        return folder->isMissing()
                   ? QVariant(QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text))
                   : QVariant();
    default:
        return QVariant();
    }
}

Qt::ItemFlags WBFoldersArrayController::flags(const QModelIndex& index) const
{
    // The invalid index stands for the space outside the rows; drops are enabled there as well, as
    // a folder can be dropped past the last row.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled;
}

bool WBFoldersArrayController::setData(const QModelIndex& index, const QVariant& value, int role)
{
    WBFolder* folder = folderAtRow(index.row());
    if (!folder || role != Qt::EditRole)
        return false;
    const QString name = value.toString();
    // The rename runs from the event loop, after this call has returned true, so data() still
    // gives the old name until then. Being tied to this object, it is dropped if the controller is
    // destroyed first.
    QMetaObject::invokeMethod(
        this, [folder, name] { folder->setName(name); }, Qt::QueuedConnection);
    return true;
}

QStringList WBFoldersArrayController::mimeTypes() const
{
    return {kWBWLFolderMovedRowsType, WBNotesArrayController::kWBWLNoteMovedRowsType};
}

QMimeData* WBFoldersArrayController::mimeData(const QModelIndexList& indexes) const
{
    QList<int> rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    // Sorted so that the first entry is the topmost row. If row 0 is among the dragged rows the
    // whole drag is refused.
    std::sort(rows.begin(), rows.end());
    // The system folder stays first.
    if (rows.isEmpty() || rows.first() == 0)
        return nullptr;
    auto* data = new QMimeData;
    data->setData(kWBWLFolderMovedRowsType, WBMovedRows::rowsData(rows));
    return data;
}
