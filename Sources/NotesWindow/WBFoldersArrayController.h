#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <optional>

class QItemSelectionModel;
class QMimeData;
class WBFolder;
class WBManagedObjectContext;
class WBNote;
class WBNotesArrayController;
class WBStoreObject;

// The folder list: every folder of the library in the order of its "sort" key, the system
// folder first, as the rows of a one-column list with their selection; the selected folder's
// notes are the note list's content. It adds, deletes and renames folders, reorders them by
// dragging, and moves notes dropped on a folder, each undoable.
class WBFoldersArrayController : public QAbstractListModel
{
    Q_OBJECT

public:
    // A row's folder, as a WBStoreObject*.
    static constexpr int ObjectRole = Qt::UserRole;
    // The private drag type of a folder row: a property list of the row numbers, alone.
    static const QString kWBWLFolderMovedRowsType; // "WB_WL_FOLDER_MOVED_ROWS_TYPE"

    // What a drop on the list would do.
    enum class DropOperation
    {
        None,
        // Notes onto the folder of the row.
        MoveOnRow,
        // A folder into the gap above the row (the end of the list for the row count).
        MoveAboveRow
    };
    struct Drop
    {
        DropOperation operation = DropOperation::None;
        int row = -1;
    };

    struct Collaborators
    {
        WBManagedObjectContext* context = nullptr;
        WBNotesArrayController* notesController = nullptr;
        // Told the directory of every folder the user deletes, for the Trash at quit.
        std::function<void(const QString& path)> deleteFolderCandidate;
    };

    explicit WBFoldersArrayController(const Collaborators& collaborators,
                                      QObject* parent = nullptr);

    // Fetches the folders and selects the system folder; a failed fetch is presented.
    void awakeFromNib();

    const QList<WBFolder*>& arrangedObjects() const { return mArranged; }
    int rowOfFolder(const WBFolder* folder) const;
    WBFolder* folderAtRow(int row) const;
    QItemSelectionModel* selectionModel() const { return mSelection; }
    QList<WBFolder*> selectedObjects() const;
    WBFolder* selectedObject() const;
    void setSelectedObject(WBFolder* folder);
    bool isSystemFolderSelected() const;

    // A new top-level folder, selected and saved; none when none could be made.
    WBFolder* add();
    // Deletes the selected folders (not the system folder): undoable, saved; their directories
    // are told to the Trash at quit.
    void remove();

    // What a drop at the proposed row would do.
    Drop validateDrop(const QMimeData* data, int proposedRow) const;
    // Performs a drop that validation allowed; false when it is refused.
    bool acceptDrop(const QMimeData* data, const Drop& drop);
    // The sort keys of the rows after a drag of row from into the gap above row to (the row
    // count for the end); nothing when the folder would stay where it is.
    static std::optional<QList<double>> reorderedSortKeys(const QList<double>& keys, int from,
                                                          int to);

    // The list.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An edit renames the folder, once the editor has closed.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QStringList mimeTypes() const override;
    // The rows of a dragged folder; none for the system folder.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

private:
    void p_fetch();
    void p_selectionDidChange();
    void p_managedObjectsDidChange(const QVariantMap& userInfo);
    void p_objectDidChangeValue(WBStoreObject* object, const QString& key);
    bool p_moveNotesToFolder(const QList<WBNote*>& notes, WBFolder* folder);
    bool p_reorder(int from, int to);
    QList<WBNote*> p_notesFromRows(const QMimeData* data) const;
    QList<WBFolder*> p_foldersFromRows(const QMimeData* data) const;

    WBManagedObjectContext* mContext;
    QPointer<WBNotesArrayController> oNotesArrayController;
    std::function<void(const QString&)> mDeleteFolderCandidate;
    QItemSelectionModel* mSelection;
    QList<WBFolder*> mArranged;
    WBFolder* mShownFolder = nullptr;
};
