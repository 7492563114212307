/*
 * Copies an audio file into the notes folder and makes a note that refers to the copy by its file
 * name. The copy comes first, because the note takes its name and duration from the copy and not
 * from the source. If no folder or note can be had afterwards, the copy is removed again and an
 * alert tells which of the two steps failed. Each way through performAction ends with the end
 * notification.
 */
#include "WBSaveAsNoteActionHandler.h"

#include "WBAlertPresenter.h"
#include "WBFolder.h"
#include "WBFreeName.h"
#include "WBLibrary.h"
#include "WBLocalizedString.h"
#include "WBManagedObjectContext.h"
#include "WBMovie.h"
#include "WBMovieAdditions.h"
#include "WBNote.h"
#include "WBUndoStack.h"

#include <QDateTime>
#include <QFileInfo>

QString WBSaveAsNoteActionHandler::displayName()
{
    return WBLocalizedString("Save as Note");
}

bool WBSaveAsNoteActionHandler::p_fileExistsAtPath(WBLibrary& library, const QString& path)
{
    const QFileInfo file(path);
    // exists() follows links and is false for a dangling one, whose name is taken all the same, so
    // links are asked for separately.
    if (file.exists() || file.isSymLink())
        return true;
    // Without the folder no note can claim the name, and the test of the disk alone decides.
    WBFolder* folder = WBFolder::newRecordingsFolder(library);
    if (!folder)
        return false;
    const WBFetchRequest request{
        QStringLiteral("Note"),
        WBPredicate::keyEquals(QStringLiteral("deleted"), false) &&
            WBPredicate::keyEquals(QStringLiteral("filename"), file.fileName()) &&
            WBPredicate::keyIsObject(QStringLiteral("folder"), folder),
        {},
        0};
    return !library.managedObjectContext()->executeFetchRequest(request).isEmpty();
}

double WBSaveAsNoteActionHandler::p_movieDurationWithPath(const QString& path)
{
    QString error;
    const std::unique_ptr<WBMovie> movie = WBMovieAdditions::fullyLoadedMovieAtPath(path, &error);
    return movie ? WBMovieAdditions::durationInSeconds(*movie) : 0.0;
}

void WBSaveAsNoteActionHandler::performAction(const QVariantMap& userInfo)
{
    WBLibrary* library = services().library;
    if (!library) {
        postDidEndPerformingAction();
        return;
    }
    const QFileInfo source(userInfo.value(kPathKey).toString());
    const QString notesFolder = library->notesFolder();
    // The check runs for the candidate names, so the copy cannot take a name that a note still
    // holds after losing its file; two notes would then refer to one file.
    const WBFreeName::CopyResult copy = WBFreeName::copyToFirstFreeName(
        source.filePath(), notesFolder, WBLocalizedString("Recording"), source.suffix(),
        [library](const QString& path) { return p_fileExistsAtPath(*library, path); });
    WBFolder* folder = !copy.copied ? nullptr : WBFolder::newRecordingsFolder(*library);
    WBNote* note = folder ? WBNote::insertedNote(library->managedObjectContext()) : nullptr;
    if (note) {
        note->setFilename(QFileInfo(copy.path).fileName());
        note->setDuration(p_movieDurationWithPath(copy.path));
        note->setCreationDate(QDateTime::currentDateTimeUtc());
        folder->addNotesObject(note);
        folder->didChangeValueForKey(QStringLiteral("name"));
        library->save();
        // Emptying the undo stack keeps the insertion from being undone, which would leave the
        // copied file without its note. Earlier undo steps go with it.
        library->undoManager()->removeAllActions();
    } else {
        // With no note nothing would refer to the copy, and it would only block its name for later
        // recordings.
        if (copy.copied)
            QFile::remove(copy.path);
        WBAlert alert;
        alert.title = WBLocalizedString("Problem Saving Note");
        alert.message =
            copy.copied
                ? WBLocalizedString("There was a problem saving the note because the notes "
                                    "library could not be opened: the audio file was copied, "
                                    "but no note could be made for it in %1.\nPlease check "
                                    "the permissions and try again.")
                      .arg(notesFolder)
                : WBLocalizedString("There was a problem saving the note because Warblet could "
                                    "not copy the audio file to: %1.\nPlease check the "
                                    "permissions and try again.")
                      .arg(copy.path);
        alert.critical = true;
        WBAlertPresenter::runModal(alert);
    }
    postDidEndPerformingAction();
}
