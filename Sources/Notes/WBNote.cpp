/*
 * Reads and writes a note's stored fields and keeps them in step with its file on disk. The
 * location is never stored: it is built on demand from the folder's path and the stored file name,
 * and a null result makes the callers here refuse to rename, move or open. Renames and moves touch
 * the disk first and the record only after that succeeded, so a failed file operation leaves the
 * stored values as they were. The play state is a plain member kept apart from the stored values.
 */
#include "WBNote.h"

#include "WBAlertPresenter.h"
#include "WBFolder.h"
#include "WBLibrary.h"
#include "WBLocalizedString.h"
#include "WBManagedObjectContext.h"
#include "WBMovie.h"
#include "WBNotesErrors.h"
#include "WBNotesFiles.h"
#include "WBUndoStack.h"

#include <QFileInfo>

WBNote* WBNote::insertedNote(WBManagedObjectContext* context)
{
    WBLibrary* library = WBLibrary::ofContext(context);
    WBPersistentStore* store = library ? library->notesPersistentStore() : nullptr;
    if (!store)
        return nullptr;
    return static_cast<WBNote*>(context->insertNewObject(QStringLiteral("Note"), store));
}

QString WBNote::filename() const
{
    return value(QStringLiteral("filename")).toString();
}
void WBNote::setFilename(const QString& filename)
{
    setValue(QStringLiteral("filename"), filename);
}
QVariant WBNote::size() const
{
    // Handed out as a variant, so a size that was never set can be told from a size of 0;
    // duration() makes no such difference and gives 0 for both.
    return value(QStringLiteral("size"));
}
void WBNote::setSize(const QVariant& size)
{
    setValue(QStringLiteral("size"), size);
}
double WBNote::duration() const
{
    return value(QStringLiteral("duration")).toDouble();
}
void WBNote::setDuration(double duration)
{
    setValue(QStringLiteral("duration"), duration);
}
QDateTime WBNote::creationDate() const
{
    return value(QStringLiteral("creationDate")).toDateTime();
}
void WBNote::setCreationDate(const QDateTime& date)
{
    // An invalid date is stored as a null variant and reads back as an invalid date.
    setValue(QStringLiteral("creationDate"), date.isValid() ? QVariant(date) : QVariant());
}
bool WBNote::deleted() const
{
    return value(QStringLiteral("deleted")).toBool();
}
void WBNote::setDeleted(bool deleted)
{
    setValue(QStringLiteral("deleted"), deleted);
}
WBFolder* WBNote::folder() const
{
    return static_cast<WBFolder*>(object(QStringLiteral("folder")));
}
void WBNote::setFolder(WBFolder* folder)
{
    setObject(QStringLiteral("folder"), folder);
}

QString WBNote::path() const
{
    const WBFolder* owner = folder();
    const QString file = filename();
    if (!owner || !WBNotesFiles::isEntryName(file))
        return QString();
    const QString directory = owner->path();
    return directory.isNull() ? QString() : directory + QLatin1Char('/') + file;
}

QString WBNote::name() const
{
    // The last component of the path is the file name: no need to build the path. As
    // QFileInfo::completeBaseName(), without its cost for every row of a search.
    if (!folder())
        return QString();
    const QString file = filename();
    // Cuts at the last dot only: "a.b.wav" gives "a.b", and a name without a dot is returned
    // whole.
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? file : file.left(dot);
}

void WBNote::setName(const QString& name)
{
    if (name.isEmpty())
        return;
    if (name.contains(QLatin1Char('/'))) {
        WBError_CouldNotRenameFileToName(name);
        return;
    }
    // Taken before the stored file name changes, because the undo step below needs it.
    const QString oldName = this->name();
    if (name == oldName || !folder())
        return;
    // Only the last suffix is carried over: "a.b.wav" renamed to "c" becomes "c.wav".
    const QString extension = QFileInfo(filename()).suffix();
    const QString newFilename = extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
    const QString source = path();
    // The complete file name is checked, not just the typed part: ".." fails for a file without
    // extension, but passes as "...wav" for one with it.
    if (source.isNull() || !WBNotesFiles::isEntryName(newFilename)) {
        WBError_CouldNotRenameFileToName(name);
        return;
    }
    // The folder's path cannot be null here, since the source was built from it.
    const QString target = folder()->path() + QLatin1Char('/') + newFilename;
    // Only the note's own file may already answer to the new name (a change of letter case on a
    // file system that ignores case); another file would be overwritten.
    if (WBNotesFiles::exists(target) && !WBNotesFiles::isSameEntry(target, source)) {
        WBError_FileAlreadyExists(name);
        return;
    }
    if (!WBNotesFiles::runMove(source, target)) {
        WBError_CouldNotRenameFileToName(name);
        return;
    }
    setFilename(newFilename);
    managedObjectContext()->processPendingChanges();
    WBUndoStack* undo = managedObjectContext()->undoManager();
    // Undoing runs the whole rename again with the former name, so the file moves back too and the
    // same checks and alerts apply.
    undo->registerUndo([this, oldName] { setName(oldName); });
    undo->setActionName(WBLocalizedString("Rename Note"));
    WBSaveMOC(managedObjectContext());
}

bool WBNote::isMissing() const
{
    const QString file = path();
    return file.isNull() || !QFileInfo::exists(file);
}

std::unique_ptr<WBMovie> WBNote::movie(WBAudioBackend* backend) const
{
    const QString file = path();
    // Preset for the case where there is no path and the opening is not even tried; otherwise
    // WBMovie::open() gets the address to put its own reason there.
    QString reason =
        folder() ? WBLocalizedString("The stored name of the note or of its folder does not "
                                     "name a file inside the notes folder.")
                 : WBLocalizedString("The note has no folder.");
    std::unique_ptr<WBMovie> opened =
        file.isNull() ? nullptr : WBMovie::open(file, &reason, backend);
    if (!opened) {
        // What is wrong, in plain words: no error code of the store, which has none to give.
        WBAlert alert;
        alert.title = WBLocalizedString("The note \"%1\" cannot be opened.").arg(name());
        alert.message = reason;
        alert.critical = true;
        WBAlertPresenter::runModal(alert);
    }
    return opened;
}

QString WBNote::stateImage() const
{
    // Tested first, so a note whose file is gone shows as missing even while it is loaded or
    // playing.
    if (isMissing())
        return QStringLiteral("note_missing");
    if (mState == Loaded)
        return QStringLiteral("note_loaded");
    if (mState == Playing)
        return QStringLiteral("note_playing");
    return QString();
}

void WBNote::setState(int state)
{
    WBManagedObjectContext* context = managedObjectContext();
    WBUndoStack* undo = context->undoManager();
    // Changes made earlier are processed while undo registration is still on. The state change is
    // then processed before registration is turned on again, which keeps it out of the undo stack.
    context->processPendingChanges();
    undo->disableUndoRegistration();
    mState = state;
    didChangeValueForKey(QStringLiteral("state"));
    context->processPendingChanges();
    undo->enableUndoRegistration();
}

bool WBNote::canBeMovedToFolder(WBFolder* target) const
{
    if (!target || path().isNull() || target->path().isNull())
        return false;
    const QString name = filename();
    // This also refuses the folder the note is already in, as its own file is found there.
    if (WBNotesFiles::exists(target->path() + QLatin1Char('/') + name))
        return false;
    // The records are compared as well as the disk: a note whose file is missing still holds its
    // file name in the folder.
    const QList<WBNote*> notes = target->notes();
    return std::none_of(notes.begin(), notes.end(),
                        [&](WBNote* note) { return note->filename() == name; });
}

bool WBNote::moveToFolder(WBFolder* target)
{
    if (!canBeMovedToFolder(target) || !folder())
        return false;
    // A file that turns up at the destination after the check is not overwritten, because
    // moveItem() refuses to replace. The folder is set only once the file has moved; nothing is
    // saved here.
    if (!WBNotesFiles::moveItem(path(), target->path() + QLatin1Char('/') + filename()))
        return false;
    setFolder(target);
    return true;
}

QVariant WBNote::valueForKey(const QString& key) const
{
    if (key == QLatin1String("name"))
        return name();
    if (key == QLatin1String("path"))
        return path();
    if (key == QLatin1String("state"))
        return mState;
    if (key == QLatin1String("stateImage"))
        return stateImage();
    // The four keys above are computed or held in memory; every other key is left to the base
    // class.
    return WBManagedObject::valueForKey(key);
}

void WBNote::awakeFromFetch()
{
    WBManagedObject::awakeFromFetch();
    // A fetched note starts idle, whatever state the object held before.
    mState = Idle;
}
