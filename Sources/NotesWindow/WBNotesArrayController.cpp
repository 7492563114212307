/*
 * Turns a folder's notes into table rows in two steps: p_sortContent orders the content into
 * mSorted, then p_filter copies the notes that pass into mArranged and records each one's row in
 * mRows. A new predicate repeats the filter alone, while a new folder or a store change repeats
 * both. Each pass runs inside a model reset, which clears the selection, so the selected notes are
 * read before it and selected again after it. Deleting marks a note and leaves the filter to hide
 * it. Drags carry row numbers together with file URLs, so that a drop can be checked against the
 * list as it is then.
 */
#include "WBNotesArrayController.h"

#include "WBDurationTransformer.h"
#include "WBFileSizeTransformer.h"
#include "WBFolder.h"
#include "WBImageCache.h"
#include "WBLibrary.h"
#include "WBLocalizedString.h"
#include "WBManagedObjectContext.h"
#include "WBMovedRows.h"
#include "WBNote.h"
#include "WBNotificationCenter.h"
#include "WBSortDescriptor.h"
#include "WBUndoStack.h"
#include "WBUserShortDateTimeFormatter.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPalette>
#include <QUrl>

#include <algorithm>

const QString WBNotesArrayController::kWBWLNoteMovedRowsType =
    QStringLiteral("WB_WL_NOTE_MOVED_ROWS_TYPE");
const QString WBNotesArrayController::kNameColumnIdentifier = QStringLiteral("WLNameColumn");

namespace {

// The filter at the start. A predicate set later replaces it as a whole, so that one must carry
// this condition too if soft-deleted notes are to stay hidden.
WBPredicate notDeleted()
{
    return WBPredicate::keyEquals(QStringLiteral("deleted"), false);
}

// The change lists hold store objects of different kinds, hence the cast. A key that is absent
// from the notification gives an empty list and so null.
WBNote* firstNoteOf(const QVariant& objects)
{
    for (WBStoreObject* object : objects.value<QList<WBStoreObject*>>())
        if (auto* note = dynamic_cast<WBNote*>(object))
            return note;
    return nullptr;
}

} // namespace

WBNotesArrayController::WBNotesArrayController(const Collaborators& collaborators, QObject* parent)
    : QAbstractTableModel(parent), mContext(collaborators.context),
      mNewRecordingsFolder(collaborators.newRecordingsFolder),
      mSelection(new QItemSelectionModel(this, this)), mFilterPredicate(notDeleted())
{
    WBNotificationCenter::defaultCenter().addObserver(
        this, WBManagedObjectContext::ObjectsDidChangeNotification, mContext,
        [this](const WBNotification& notification) {
            p_managedObjectsDidChange(notification.userInfo);
        });
    // Single values arrive here and repaint one row; inserts and updates come through the
    // notification above and rebuild the list.
    connect(mContext, &WBManagedObjectContext::objectDidChangeValue, this,
            &WBNotesArrayController::p_objectDidChangeValue);
}

WBNotesArrayController::~WBNotesArrayController()
{
    // Uses mContext and its undo stack, so the context must outlive this controller.
    breakRetainCycle();
}

// Content

void WBNotesArrayController::setContentFolder(WBFolder* folder)
{
    // Stored before the rearranging, which reads it. Selected notes that are not in the new folder
    // have no row there and drop out of the selection.
    mContentFolder = folder;
    rearrangeObjects();
}

void WBNotesArrayController::setFilterPredicate(const WBPredicate& predicate)
{
    mFilterPredicate = predicate;
    // Must be read before p_filter: the selection holds row numbers, and these are turned into
    // notes through the old mArranged. The order in mSorted does not depend on the predicate, so
    // no sort is needed.
    const QList<WBNote*> selected = selectedObjects();
    beginResetModel();
    p_filter();
    endResetModel();
    setSelectedObjects(selected);
    emit arrangedObjectsChanged();
}

void WBNotesArrayController::rearrangeObjects()
{
    const QList<WBNote*> selected = selectedObjects();
    beginResetModel();
    p_sortContent();
    p_filter();
    endResetModel();
    setSelectedObjects(selected);
    emit arrangedObjectsChanged();
}

void WBNotesArrayController::p_sortContent()
{
    mSorted.clear();
    // A deleted folder counts as no folder, which leaves the list empty.
    if (!mContentFolder || mContentFolder->isDeleted())
        return;
    // Newest first; each date is read once.
    const WBSortDescriptor byDate{QStringLiteral("creationDate"), false};
    const QList<WBNote*> notes = mContentFolder->notes();
    std::vector<std::pair<qint64, WBNote*>> keyed;
    keyed.reserve(std::size_t(notes.size()));
    for (WBNote* note : notes) {
        const QDateTime date = note->creationDate();
        // A note without a valid date gets the largest key and so comes first. Dates of 1000 and
        // 3000 ms and one invalid date end up as invalid, 3000, 1000.
        keyed.emplace_back(
            date.isValid() ? date.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max(), note);
    }
    // Larger keys come first. Equal keys are left to the descriptor, and where that sees no
    // difference the stable sort keeps the folder's own order, so rows do not jump between two
    // passes.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first > b.first;
        return byDate.compare(*a.second, *b.second) < 0;
    });
    mSorted.reserve(qsizetype(keyed.size()));
    for (const auto& entry : keyed)
        mSorted.append(entry.second);
}

void WBNotesArrayController::p_filter()
{
    mArranged.clear();
    mRows.clear();
    mRows.reserve(mSorted.size());
    for (WBNote* note : std::as_const(mSorted)) {
        // The store's own deletion is tested apart from the predicate, so a note deleted there
        // stays out whatever filter is set.
        if (note->isDeleted() || !mFilterPredicate.evaluate(*note))
            continue;
        // The size before the append is the row the note is about to get: 0 for the first, 1 for
        // the second. Inserting after the append would shift every row by one.
        mRows.insert(note, int(mArranged.size()));
        mArranged.append(note);
    }
}

int WBNotesArrayController::rowOfNote(const WBNote* note) const
{
    // A note that is filtered out, or null, gives -1, which noteAtRow in turn answers with null.
    return mRows.value(note, -1);
}

WBNote* WBNotesArrayController::noteAtRow(int row) const
{
    // Rows out of range are allowed: callers step past either end of the list, and an invalid
    // index has row -1.
    return row >= 0 && row < mArranged.size() ? mArranged[row] : nullptr;
}

// Selection

QList<WBNote*> WBNotesArrayController::selectedObjects() const
{
    // The selection model reports rows in the order of its ranges, not from top to bottom, so they
    // are sorted before they become notes.
    QList<int> rows;
    for (const QModelIndex& index : mSelection->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    QList<WBNote*> notes;
    for (int row : rows)
        if (WBNote* note = noteAtRow(row))
            notes.append(note);
    return notes;
}

WBNote* WBNotesArrayController::selectedObject() const
{
    const QList<WBNote*> selected = selectedObjects();
    return selected.isEmpty() ? nullptr : selected.first();
}

void WBNotesArrayController::setSelectedObjects(const QList<WBNote*>& notes)
{
    QList<int> rows;
    // Notes that are not shown are skipped; if none is left, the selection below is empty and
    // clears the old one.
    for (const WBNote* note : notes)
        if (const int row = rowOfNote(note); row >= 0)
            rows.append(row);
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    // Runs of rows as one range each.
    for (qsizetype i = 0; i < rows.size();) {
        // Rows 2, 3, 4 and 7 give two ranges: j runs on to the 4, i then starts at the 7, which
        // stands alone.
        qsizetype j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        // The range spans all columns because selectedRows counts a row only when every column of
        // it is selected.
        selection.select(index(rows[i], 0), index(rows[j], ColumnCount - 1));
        i = j + 1;
    }
    mSelection->select(selection, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the keyboard's position without touching the selection just made.
    if (!rows.isEmpty())
        mSelection->setCurrentIndex(index(rows.first(), NameColumn), QItemSelectionModel::NoUpdate);
}

// The current note

void WBNotesArrayController::setCurrentNote(WBNote* note)
{
    // Setting the same note again must not take it from Playing back to Loaded.
    if (note == mCurrentNote)
        return;
    WBNote* old = mCurrentNote;
    // Moved before either state is set, so code reached from setState already sees the new current
    // note.
    mCurrentNote = note;
    if (old)
        old->setState(WBNote::Idle);
    if (note)
        note->setState(WBNote::Loaded);
}

void WBNotesArrayController::remove()
{
    // A copy, so the loop and the count for the action name hold even when processing the changes
    // rearranges the list.
    const QList<WBNote*> selected = selectedObjects();
    if (selected.isEmpty())
        return;
    WBUndoStack* undo = mContext->undoManager();
    // Done before the group opens and again before it closes, so that earlier edits stay out of
    // this undo step and the deletions fall inside it.
    mContext->processPendingChanges();
    undo->beginUndoGrouping();
    for (WBNote* note : selected) {
        // A deleted note is never current: it cannot be played again.
        if (note == mCurrentNote) {
            // Sent while the note is still current, so that a stop report from the player can
            // still reach it; after that it goes idle.
            emit currentNoteDeleted();
            setCurrentNote(nullptr);
        }
        note->setDeleted(true);
    }
    mContext->processPendingChanges();
    undo->endUndoGrouping();
    undo->setActionName(selected.size() == 1 ? WBLocalizedString("Delete Note")
                                             : WBLocalizedString("Delete Notes"));
    WBSaveMOC(mContext);
}

void WBNotesArrayController::breakRetainCycle()
{
    WBUndoStack* undo = mContext->undoManager();
    // Refreshing is no edit by the user and must not become an undo step. The two calls have to
    // stay paired, or later edits could not be undone.
    undo->disableUndoRegistration();
    for (WBNote* note : std::as_const(mArranged))
        mContext->refreshObject(note);
    undo->enableUndoRegistration();
}

// The store's changes

void WBNotesArrayController::p_managedObjectsDidChange(const QVariantMap& userInfo)
{
    // Inserted notes are looked at before updated ones. A change that touches no note ends here
    // and leaves the list alone.
    WBNote* note = firstNoteOf(userInfo.value(QStringLiteral("inserted")));
    if (!note)
        note = firstNoteOf(userInfo.value(QStringLiteral("updated")));
    if (!note)
        return;
    // The function may be unset, and the folder it returns may be null.
    WBFolder* system = mNewRecordingsFolder ? mNewRecordingsFolder() : nullptr;
    // Announced as a change of the folder's name, so that whoever shows that folder reads it
    // again.
    if (system && note->folder() == system)
        system->didChangeValueForKey(QStringLiteral("name"));
    // A note deleted some other way (its folder was deleted) leaves the player too.
    if (mCurrentNote && (mCurrentNote->deleted() || mCurrentNote->isDeleted())) {
        emit currentNoteDeleted();
        setCurrentNote(nullptr);
    }
    rearrangeObjects();
}

void WBNotesArrayController::p_objectDidChangeValue(WBStoreObject* object, const QString& key)
{
    // These values change what a row shows, so the row is repainted at once. No reset is needed,
    // and the selection is left as it is.
    if (key != QLatin1String("stateImage") && key != QLatin1String("filename"))
        return;
    const int row = mRows.value(object, -1);
    if (row >= 0 && mArranged[row] == object)
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

// The table

int WBNotesArrayController::rowCount(const QModelIndex& parent) const
{
    // Rows of a table have no children, so a valid parent gives 0 here and in columnCount.
    return parent.isValid() ? 0 : int(mArranged.size());
}

int WBNotesArrayController::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WBNotesArrayController::data(const QModelIndex& index, int role) const
{
    WBNote* note = noteAtRow(index.row());
    if (!note)
        return QVariant();
    if (role == ObjectRole)
        return QVariant::fromValue<WBStoreObject*>(note);
    const int column = index.column();
    if (role == Qt::ForegroundRole) {
        // The row of a missing note is greyed as a whole, except for the state column, which shows
        // only an image.
        if (column == StateColumn || !note->isMissing())
            return QVariant();
        return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
    }
    if (role == Qt::TextAlignmentRole && (column == DurationColumn || column == SizeColumn))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (column == StateColumn) {
        if (role != Qt::DecorationRole)
            return QVariant();
        const QString image = note->stateImage();
        return image.isNull() ? QVariant() : QVariant(WBImageCache::image(image));
    }
    // Past this point only text is left: shown in the remaining columns, and for the editor in the
    // name column alone.
    if (role != Qt::DisplayRole && !(role == Qt::EditRole && column == NameColumn))
        return QVariant();
    switch (column) {
    case NameColumn:
        return note->name();
    case DurationColumn:
        return WBDurationTransformer().transformedValue(note->duration());
    case SizeColumn: {
        // Looked up on disk at each call, so the size follows the file; without a file the cell
        // stays empty.
        const QFileInfo file(note->path());
        return file.exists() ? WBFileSizeTransformer().transformedValue(file.size()) : QVariant();
    }
    case DateColumn:
        return WBUserShortDateTimeFormatter().stringForObjectValue(note->creationDate());
    default:
        return QVariant();
    }
}

QVariant WBNotesArrayController::headerData(int section, Qt::Orientation orientation,
                                            int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case NameColumn:
        return WBLocalizedString("Name");
    case DurationColumn:
        return WBLocalizedString("Duration");
    case SizeColumn:
        return WBLocalizedString("Size");
    case DateColumn:
        return WBLocalizedString("Date");
    default:
        return QString();
    }
}

Qt::ItemFlags WBNotesArrayController::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    // The table view tests this flag before a click starts a rename, which keeps editing to the
    // name column.
    if (index.column() == NameColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool WBNotesArrayController::setData(const QModelIndex& index, const QVariant& value, int role)
{
    WBNote* note = noteAtRow(index.row());
    if (!note || index.column() != NameColumn || role != Qt::EditRole)
        return false;
    // The rename may show an alert: not while the editor is still closing.
    const QString name = value.toString();
    // True is returned before the rename has run, so it means accepted, not done. The call is
    // dropped if this controller is destroyed first.
    QMetaObject::invokeMethod(
        this, [note, name] { note->setName(name); }, Qt::QueuedConnection);
    return true;
}

QStringList WBNotesArrayController::mimeTypes() const
{
    return {kWBWLNoteMovedRowsType, QStringLiteral("text/uri-list")};
}

QMimeData* WBNotesArrayController::mimeData(const QModelIndexList& indexes) const
{
    QList<int> rows;
    // A selected row comes with one index per column but must be listed once.
    for (const QModelIndex& index : indexes)
        if (index.isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    // Rows and files are built in the same order, since notesOfDrag pairs them by position.
    // Dragging rows 4 and 2 gives the rows 2, 4 and then their files in that order.
    std::sort(rows.begin(), rows.end());
    QList<QUrl> files;
    for (int row : rows) {
        WBNote* note = noteAtRow(row);
        // One missing note calls off the whole drag: the view starts none when it gets null.
        if (!note || note->isMissing())
            return nullptr;
        files.append(QUrl::fromLocalFile(note->path()));
    }
    if (rows.isEmpty())
        return nullptr;
    // Created after the last early return; the caller takes ownership.
    auto* data = new QMimeData;
    data->setData(kWBWLNoteMovedRowsType, WBMovedRows::rowsData(rows));
    data->setUrls(files);
    return data;
}

Qt::DropActions WBNotesArrayController::supportedDragActions() const
{
    // Other programs only copy the files; inside, the folder list moves the notes.
    return Qt::CopyAction;
}

QList<int> WBNotesArrayController::rowsOfDrag(const QMimeData* data)
{
    return WBMovedRows::rowsOf(data, kWBWLNoteMovedRowsType);
}

QList<WBNote*> WBNotesArrayController::notesOfDrag(const QMimeData* data) const
{
    const QList<int> rows = rowsOfDrag(data);
    const QList<QUrl> files = data ? data->urls() : QList<QUrl>();
    // Every row needs its file, so a drag with unequal counts is refused, as is null data.
    if (rows.isEmpty() || rows.size() != files.size())
        return {};
    QList<WBNote*> notes;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        WBNote* note = noteAtRow(rows[i]);
        // A row number is only a position: if the list was rearranged during the drag, row 2 may
        // now hold another note, and its path then differs from the file carried. One mismatch or
        // a repeated row rejects the whole drag, never a part of it.
        if (!note || notes.contains(note) || !files[i].isLocalFile() ||
            files[i].toLocalFile() != note->path())
            return {};
        notes.append(note);
    }
    return notes;
}
