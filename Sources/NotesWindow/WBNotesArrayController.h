#pragma once

#include "WBMoviePlayerDelegate.h"
#include "WBPredicate.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>

class QAction;
class QItemSelectionModel;
class QMenu;
class WBActiveActionsController;
class WBAudioBackend;
class WBFolder;
class WBManagedObjectContext;
class WBMoviePlayer;
class WBNote;
class WBSpectrumAnalyzerView;
class WBStoreObject;

// The note list: the notes of the selected folder, filtered (the search) and newest first, as
// the rows of a table, with their selection. It keeps the current note, whose movie is in the
// player, plays, soft-deletes, builds the note menu, hands the player its movies and drags
// notes out. It follows the store's changes at once.
class WBNotesArrayController : public QAbstractTableModel, public WBMoviePlayerDelegate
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
        WBMoviePlayer* player = nullptr;
        // Where the notes play.
        WBAudioBackend* movieBackend = nullptr;
        // Its active actions make the note menu's action items; none: no action items.
        WBActiveActionsController* actions = nullptr;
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
    // The old current note goes idle, the new one is loaded: the player gets its movie (none
    // for none).
    void setCurrentNote(WBNote* note);
    // Plays the selected note from its start; nothing for a missing one or without selection.
    void playSelectedNote();
    // Soft-deletes the selected notes (undoable, saved); the current one leaves the player.
    void remove();
    // The note menu: Play, Rename, Delete, Reveal, then the active actions except Save as Note.
    // Its items carry the selector the note table performs; made once.
    QMenu* noteActionsMenu();
    // Every arranged note's transient state starts over (before another folder is shown).
    void breakRetainCycle();

    // The analyzer whose bars must come to rest before the player's timer stops.
    void setSpectrumAnalyzerView(WBSpectrumAnalyzerView* view);

    // The player's delegate.
    std::unique_ptr<WBMovie> movieForPlayer(WBMoviePlayer* player) override;
    std::unique_ptr<WBMovie> nextMovieForPlayer(WBMoviePlayer* player) override;
    std::unique_ptr<WBMovie> prevMovieForPlayer(WBMoviePlayer* player) override;
    bool shouldKeepTimerAliveForMoviePlayer(WBMoviePlayer* player) override;
    void moviePlayerDidBeginPlayingMovie(WBMoviePlayer* player, WBMovie* movie) override;
    void moviePlayerDidStopPlayingMovie(WBMoviePlayer* player, WBMovie* movie) override;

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

private:
    void p_setCurrentNote(WBNote* note);
    std::unique_ptr<WBMovie> p_movieOfNewCurrentNote(WBNote* note);
    void p_managedObjectsDidChange(const QVariantMap& userInfo);
    void p_objectDidChangeValue(WBStoreObject* object, const QString& key);
    void p_sortContent();
    void p_filter();

    WBManagedObjectContext* mContext;
    WBMoviePlayer* mPlayer;
    WBAudioBackend* mMovieBackend;
    QPointer<WBActiveActionsController> mActions;
    std::function<WBFolder*()> mNewRecordingsFolder;
    QPointer<WBSpectrumAnalyzerView> oSpectrumAnalyzerView;
    QItemSelectionModel* mSelection;
    WBFolder* mContentFolder = nullptr;
    WBPredicate mFilterPredicate;
    QList<WBNote*> mSorted;
    QList<WBNote*> mArranged;
    QHash<const WBStoreObject*, int> mRows;
    WBNote* mCurrentNote = nullptr;
    QMenu* mNoteActionsMenu = nullptr;
};
