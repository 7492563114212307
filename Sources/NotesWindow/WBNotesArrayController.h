#pragma once

#include "WBPredicate.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QVariantMap>

#include <functional>

class QItemSelectionModel;
class QMimeData;
class WBFolder;
class WBManagedObjectContext;
class WBNote;
class WBStoreObject;

// The note list: the notes of the selected folder, filtered (the search) and newest first, as
// the rows of a table, with their selection. It keeps the current note, the one in the
// player, soft-deletes and drags notes out. It follows the store's changes at once.
class WBNotesArrayController : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        StateColumn,
        NameColumn, // "WLNameColumn": the note's name, edited in place (a rename)
        DurationColumn,
        SizeColumn,
        DateColumn,
        ColumnCount
    };
    // A row's note, as a WBStoreObject*.
    static constexpr int ObjectRole = Qt::UserRole;
    // The private drag type: a property list of the dragged rows' numbers, always given with
    // the notes' files (text/uri-list).
    static const QString kWBWLNoteMovedRowsType; // "WB_WL_NOTE_MOVED_ROWS_TYPE"
    static const QString kNameColumnIdentifier;  // "WLNameColumn"

    struct Collaborators
    {
        WBManagedObjectContext* context = nullptr;
        // The library's system folder (made when missing).
        std::function<WBFolder*()> newRecordingsFolder;
    };

    explicit WBNotesArrayController(const Collaborators& collaborators, QObject* parent = nullptr);
    ~WBNotesArrayController() override;

    // The folder whose notes are the content; none: no content.
    WBFolder* contentFolder() const { return mContentFolder; }
    void setContentFolder(WBFolder* folder);
    // Which notes are shown; "deleted == 0" at start.
    void setFilterPredicate(const WBPredicate& predicate);
    // Filters and orders the content again; the selection stays on the same notes.
    void rearrangeObjects();
    const QList<WBNote*>& arrangedObjects() const { return mArranged; }
    int rowOfNote(const WBNote* note) const;
    WBNote* noteAtRow(int row) const;

    // The table's selection of rows.
    QItemSelectionModel* selectionModel() const { return mSelection; }
    // In the list's order.
    QList<WBNote*> selectedObjects() const;
    // The first selected note; none without a selection.
    WBNote* selectedObject() const;
    void setSelectedObjects(const QList<WBNote*>& notes);

    WBNote* currentNote() const { return mCurrentNote; }
    // The old current note goes idle, the new one is loaded.
    void setCurrentNote(WBNote* note);
    // Soft-deletes the selected notes (undoable, saved); the current one stops being current.
    void remove();
    // Every arranged note's transient state starts over (before another folder is shown).
    void breakRetainCycle();

    // The table.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An edit of the name renames the note, once the editor has closed.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QStringList mimeTypes() const override;
    // The rows and the files of the notes; none when one of them is missing.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

    // The rows a drag carries, from its private type; empty when it has none.
    static QList<int> rowsOfDrag(const QMimeData* data);
    // The notes of the rows a drag carries, checked against the files it carries: empty when
    // the drag is not of this list's notes as they stand.
    QList<WBNote*> notesOfDrag(const QMimeData* data) const;

signals:
    // The list was filtered or ordered again.
    void arrangedObjectsChanged();
    // The current note is deleted; it stays current until this returns.
    void currentNoteDeleted();

private:
    void p_managedObjectsDidChange(const QVariantMap& userInfo);
    void p_objectDidChangeValue(WBStoreObject* object, const QString& key);
    void p_sortContent();
    void p_filter();

    WBManagedObjectContext* mContext;
    std::function<WBFolder*()> mNewRecordingsFolder;
    QItemSelectionModel* mSelection;
    WBFolder* mContentFolder = nullptr;
    WBPredicate mFilterPredicate;
    QList<WBNote*> mSorted;
    QList<WBNote*> mArranged;
    QHash<const WBStoreObject*, int> mRows;
    WBNote* mCurrentNote = nullptr;
};
