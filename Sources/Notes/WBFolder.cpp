/*
 * Ties Folder objects of the notes store to directories on disk. A folder's path is worked out
 * from its stored filename and its chain of parents, not stored. Creating, renaming and moving
 * change the directory first and the object afterwards, so a failed disk step leaves the stored
 * names and parents as they were. A folder with a type set is the system folder, which stands for
 * the notes folder itself and refuses renaming, moving and deletion. Renaming saves at once, while
 * creating and moving leave the saving to the caller.
 */
#include "WBFolder.h"

#include "WBLibrary.h"
#include "WBLocalizedString.h"
#include "WBManagedObjectContext.h"
#include "WBNote.h"
#include "WBNotesErrors.h"
#include "WBNotesFiles.h"
#include "WBPersistentStore.h"
#include "WBUndoStack.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The downcast is unchecked: it holds only once the entity has been given T as its class, as the
// model by itself makes plain WBManagedObject instances.
template <typename T> QList<T*> cast(const QList<WBStoreObject*>& objects)
{
    QList<T*> result;
    result.reserve(objects.size());
    for (WBStoreObject* object : objects)
        result.append(static_cast<T*>(object));
    return result;
}

template <typename T> QList<WBStoreObject*> uncast(const QList<T*>& objects)
{
    return QList<WBStoreObject*>(objects.begin(), objects.end());
}

// The system folder is made without a parent, so it is among these, and so are parentless folders
// flagged as deleted.
QList<WBFolder*> topLevelFolders(WBManagedObjectContext* context)
{
    WBFetchRequest request{QStringLiteral("Folder"),
                           WBPredicate::keyIsObject(QStringLiteral("parentFolder"), nullptr),
                           {},
                           0};
    return cast<WBFolder>(context->executeFetchRequest(request));
}

QString notesFolderOf(const WBManagedObjectContext* context)
{
    WBLibrary* library = WBLibrary::ofContext(context);
    return library ? library->notesFolder() : QString();
}

} // namespace

WBFolder* WBFolder::insertedFolder(WBManagedObjectContext* context)
{
    WBLibrary* library = WBLibrary::ofContext(context);
    WBPersistentStore* store = library ? library->notesPersistentStore() : nullptr;
    if (!store)
        return nullptr;
    return static_cast<WBFolder*>(context->insertNewObject(QStringLiteral("Folder"), store));
}

WBFolder* WBFolder::newRecordingsFolder(WBLibrary& library)
{
    return static_cast<WBFolder*>(library.newRecordingsFolder());
}

// Tries "New Folder", then "New Folder 2", "New Folder 3" and so on until a name is free. Answers
// null when there is no notes folder or the directory or the object cannot be made.
WBFolder* WBFolder::createRootFolder(WBManagedObjectContext* context)
{
    const QString notesFolder = notesFolderOf(context);
    if (notesFolder.isEmpty())
        return nullptr;
    const QString base = WBLocalizedString("New Folder");
    for (int n = 1;; ++n) {
        const QString candidate =
            n == 1 ? base : QStringLiteral("%1 %2").arg(base, QString::number(n));
        const QString directory = notesFolder + QLatin1Char('/') + candidate;
        if (WBNotesFiles::exists(directory))
            continue;
        // The store is asked as well as the disk, since a folder whose directory has gone missing
        // still holds its name.
        WBFetchRequest request{
            QStringLiteral("Folder"),
            WBPredicate::keyEquals(QStringLiteral("filename"), candidate) &&
                WBPredicate::keyIsObject(QStringLiteral("parentFolder"), nullptr),
            {},
            0};
        if (!context->executeFetchRequest(request).isEmpty())
            continue;
        if (!QDir().mkdir(directory))
            return nullptr;
        WBFolder* folder = insertedFolder(context);
        if (!folder) {
            // Takes back the directory just made, so that no directory is left without an object;
            // rmdir() removes it only while it is empty.
            QDir().rmdir(directory);
            return nullptr;
        }
        folder->setFilename(candidate);
        return folder;
    }
}

QString WBFolder::filename() const
{
    return value(QStringLiteral("filename")).toString();
}
void WBFolder::setFilename(const QString& filename)
{
    setValue(QStringLiteral("filename"),
             QVariant(filename.isNull() ? QString::fromLatin1("") : filename));
}
QString WBFolder::type() const
{
    return value(QStringLiteral("type")).toString();
}
void WBFolder::setType(const QString& type)
{
    // A null type is stored as an invalid value, because isSystemFolder() asks only whether the
    // value is valid, not what it says.
    setValue(QStringLiteral("type"), type.isNull() ? QVariant() : QVariant(type));
}
WBFolder* WBFolder::parentFolder() const
{
    return static_cast<WBFolder*>(object(QStringLiteral("parentFolder")));
}
void WBFolder::setParentFolder(WBFolder* folder)
{
    setObject(QStringLiteral("parentFolder"), folder);
}
double WBFolder::sort() const
{
    return value(QStringLiteral("sort")).toDouble();
}
void WBFolder::setSort(double sort)
{
    setValue(QStringLiteral("sort"), sort);
}
bool WBFolder::isExpanded() const
{
    return value(QStringLiteral("isExpanded")).toBool();
}
void WBFolder::setIsExpanded(bool expanded)
{
    setValue(QStringLiteral("isExpanded"), expanded);
}
bool WBFolder::deleted() const
{
    return value(QStringLiteral("deleted")).toBool();
}
void WBFolder::setDeleted(bool deleted)
{
    setValue(QStringLiteral("deleted"), deleted);
}

QList<WBFolder*> WBFolder::subFolders() const
{
    return cast<WBFolder>(objects(QStringLiteral("subFolders")));
}
void WBFolder::addSubFoldersObject(WBFolder* folder)
{
    addObject(QStringLiteral("subFolders"), folder);
}
void WBFolder::addSubFolders(const QList<WBFolder*>& folders)
{
    addObjects(QStringLiteral("subFolders"), uncast(folders));
}
void WBFolder::removeSubFoldersObject(WBFolder* folder)
{
    removeObject(QStringLiteral("subFolders"), folder);
}
void WBFolder::removeSubFolders(const QList<WBFolder*>& folders)
{
    removeObjects(QStringLiteral("subFolders"), uncast(folders));
}
void WBFolder::intersectSubFolders(const QList<WBFolder*>& folders)
{
    intersectObjects(QStringLiteral("subFolders"), uncast(folders));
}

QList<WBNote*> WBFolder::notes() const
{
    return cast<WBNote>(objects(QStringLiteral("notes")));
}
void WBFolder::addNotesObject(WBNote* note)
{
    addObject(QStringLiteral("notes"), note);
}
void WBFolder::addNotes(const QList<WBNote*>& notes)
{
    addObjects(QStringLiteral("notes"), uncast(notes));
}
void WBFolder::removeNotesObject(WBNote* note)
{
    removeObject(QStringLiteral("notes"), note);
}
void WBFolder::removeNotes(const QList<WBNote*>& notes)
{
    removeObjects(QStringLiteral("notes"), uncast(notes));
}
void WBFolder::intersectNotes(const QList<WBNote*>& notes)
{
    intersectObjects(QStringLiteral("notes"), uncast(notes));
}

QString WBFolder::path() const
{
    // A stored name that would leave its parent's directory gives no path, so that nothing
    // outside the notes folder is reached through it. Only the system folder has no name.
    const QString name = filename();
    const WBFolder* parent = parentFolder();
    // A folder without a name passes only if it is the system folder and has no parent; a folder
    // with one passes only if the name is a plain directory entry.
    if (name.isEmpty() ? !isSystemFolder() || parent : !WBNotesFiles::isEntryName(name))
        return QString();
    // A top-level folder's directory is in the notes folder, where its own store's file is:
    // known without asking the environment and the file system at every row drawn.
    const WBPersistentStore* store = persistentStore();
    // Each parent supplies its own path, so a null path anywhere up the chain makes the paths
    // below it null too. With the store's file in /n, "Q1" inside "Work" gives /n/Work/Q1, and the
    // system folder gives /n.
    const QString base = parent  ? parent->path()
                         : store ? QFileInfo(store->path()).path()
                                 : notesFolderOf(managedObjectContext());
    if (base.isEmpty())
        return QString();
    return name.isEmpty() ? base : base + QLatin1Char('/') + name;
}

QString WBFolder::name() const
{
    const QString name = filename();
    return name.isEmpty() ? WBLocalizedString("New Recordings") : name;
}

// Renames the directory, then the stored filename, then saves. Names with a slash or a null
// character, a folder without a path and a failed move are reported; the other refusals return
// silently, so a caller must read the name back to learn the outcome.
void WBFolder::setName(const QString& name)
{
    // The system folder's directory is the notes folder itself, the library's store inside.
    if (name.isEmpty() || isSystemFolder())
        return;
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(u'\0'))) {
        WBError_CouldNotRenameFileToName(name);
        return;
    }
    // "." and ".." are taken: they name the directories around it.
    if (!WBNotesFiles::isEntryName(name))
        return;
    const QString oldFilename = filename();
    if (name == oldFilename)
        return;
    const QString source = path();
    if (source.isNull()) {
        WBError_CouldNotRenameFileToName(name);
        return;
    }
    const QString target = QFileInfo(source).path() + QLatin1Char('/') + name;
    // Only the folder's own directory may already answer to the new name (a change of letter
    // case on a file system that ignores case); anything else would be replaced or entered.
    if (WBNotesFiles::exists(target) && !WBNotesFiles::isSameEntry(target, source))
        return;
    // The failure path has to close the group as well, or later undo actions would be collected in
    // it.
    WBUndoStack* undo = managedObjectContext()->undoManager();
    undo->beginUndoGrouping();
    if (!WBNotesFiles::runMove(source, target)) {
        undo->endUndoGrouping();
        WBError_CouldNotRenameFileToName(name);
        return;
    }
    setFilename(name);
    // Pending changes are processed before the group closes, so that whatever undo they register
    // falls inside it.
    managedObjectContext()->processPendingChanges();
    undo->endUndoGrouping();
    // Undo goes through setName() rather than setFilename(), so the directory is moved back along
    // with the stored name, and that call registers the opposite rename in turn.
    undo->registerUndo([this, oldFilename] { setName(oldFilename); });
    undo->setActionName(WBLocalizedString("Rename Folder"));
    // The directory has its new name already: a crash before the next save must not leave the
    // store naming the old one.
    WBSaveMOC(managedObjectContext());
}

bool WBFolder::isSystemFolder() const
{
    return value(QStringLiteral("type")).isValid();
}

// A folder whose path is refused counts as missing too, not only one whose directory is gone.
bool WBFolder::isMissing() const
{
    const QString directory = path();
    return directory.isNull() || !QFileInfo::exists(directory);
}

QString WBFolder::folderImage() const
{
    // Asked first, so a system folder whose directory is gone shows the missing image and not its
    // own.
    if (isMissing())
        return QStringLiteral("folder_missing");
    return isSystemFolder() ? QStringLiteral("sfolder") : QStringLiteral("folder");
}

QList<WBNote*> WBFolder::undeletedNotes() const
{
    QList<WBNote*> result;
    for (WBNote* note : notes())
        if (!note->deleted())
            result.append(note);
    return result;
}

// Counts straight over the stored objects, sparing the two lists that undeletedNotes() would
// build.
int WBFolder::undeletedNoteCount() const
{
    int count = 0;
    for (const WBStoreObject* note : objects(QStringLiteral("notes")))
        if (!static_cast<const WBNote*>(note)->deleted())
            ++count;
    return count;
}

QList<WBFolder*> WBFolder::arrangedSubFolders() const
{
    QList<WBFolder*> result;
    for (WBFolder* folder : subFolders())
        if (!folder->deleted())
            result.append(folder);
    // The sort is stable, so folders with equal sort values keep the order in which subFolders()
    // gave them.
    std::stable_sort(result.begin(), result.end(),
                     [](WBFolder* a, WBFolder* b) { return a->sort() < b->sort(); });
    return result;
}

// Climbs the parents until it meets the folder. A folder is not its own descendant, and null
// answers true, because the chain of parents ends there.
bool WBFolder::isDescendantOfFolder(const WBFolder* folder) const
{
    const WBFolder* parent = parentFolder();
    if (parent == folder)
        return true;
    return parent && parent->isDescendantOfFolder(folder);
}

// A null folder means the top level of the notes folder. The system folder, a move to the present
// parent and a folder without a valid path are refused before the target is looked at.
bool WBFolder::canBeMovedToFolder(WBFolder* folder) const
{
    if (isSystemFolder() || folder == parentFolder() || path().isNull())
        return false;
    const QString targetPath = folder ? folder->path() : notesFolderOf(managedObjectContext());
    if (targetPath.isEmpty())
        return false;
    const QString name = filename();
    if (WBNotesFiles::exists(targetPath + QLatin1Char('/') + name))
        return false;
    const QList<WBFolder*> siblings =
        folder ? folder->subFolders() : topLevelFolders(managedObjectContext());
    // Siblings are compared by name() and not by filename, so the localized "New Recordings" of
    // the system folder is taken at the top level, even though no directory need have that name.
    return std::none_of(siblings.begin(), siblings.end(),
                        [&](WBFolder* sibling) { return sibling->name() == name; });
}

// Repeats the check itself, so callers need not ask first.
bool WBFolder::moveToFolder(WBFolder* folder)
{
    if (!canBeMovedToFolder(folder))
        return false;
    const QString targetPath = folder ? folder->path() : notesFolderOf(managedObjectContext());
    // path() depends on the parent, so the source has to be read before setParentFolder(): moving
    // "Q1" out of "Work" to the top level takes /n/Work/Q1 to /n/Q1. If the move fails, the parent
    // stays as it was.
    if (!WBNotesFiles::moveItem(path(), targetPath + QLatin1Char('/') + filename()))
        return false;
    setParentFolder(folder);
    return true;
}

// The name and the path are computed, not stored, so these keys must be answered here for code
// that reads values by key; other keys go to the base class.
QVariant WBFolder::valueForKey(const QString& key) const
{
    if (key == QLatin1String("name"))
        return name();
    if (key == QLatin1String("path"))
        return path();
    return WBManagedObject::valueForKey(key);
}

void WBFolder::awakeFromInsert()
{
    WBManagedObject::awakeFromInsert();
    // The time of insertion serves as the sort value, so in the ascending order of
    // arrangedSubFolders() a new folder comes after those inserted earlier.
    setSort(WBStoreDate::secondsSinceReferenceDate(QDateTime::currentDateTimeUtc()));
}

// Besides checking, this detaches the notes, so it changes data and does so only after both
// refusals have been passed. The system folder is refused without filling in the error.
bool WBFolder::validateForDelete(WBStoreError* error)
{
    if (isSystemFolder())
        return false;
    if (!WBManagedObject::validateForDelete(error))
        return false;
    // Notes are flagged as deleted and lose their folder rather than being removed from the store.
    // notes() returns a list of its own, so clearing the relationship does not disturb the loop.
    for (WBNote* note : notes()) {
        note->setDeleted(true);
        note->setFolder(nullptr);
    }
    return true;
}
