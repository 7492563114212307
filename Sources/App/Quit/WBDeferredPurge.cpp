/*
 * Clears away deleted folders, reminders and notes in two stages. destroyDeletedManagedObjects
 * deletes objects from the context without saving and collects paths in mPending; the caller then
 * saves, and movePendingPathsToTrash empties the list. Folder and note paths are compared with the
 * kept objects of their kind when collected, and the whole list with the store's folders and notes
 * again before the move, since the two stages can belong to different quit attempts.
 */
#include "WBDeferredPurge.h"

#include "WBFolder.h"
#include "WBLibrary.h"
#include "WBLogging.h"
#include "WBManagedObjectContext.h"
#include "WBNote.h"
#include "WBTrash.h"

#include <QFileInfo>

namespace {

bool moveToFreedesktopTrash(const QString& path, QString* error)
{
    return WBTrash::moveToTrash(path, nullptr, error);
}

bool existsAt(const QString& path)
{
    // exists() follows links and is false for a broken one; isSymLink() still finds the link
    // itself.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The path of a folder or a note; null for anything else (a note without folder).
QString pathOf(WBStoreObject* object)
{
    if (const auto* folder = dynamic_cast<const WBFolder*>(object))
        return folder->path();
    if (const auto* note = dynamic_cast<const WBNote*>(object))
        return note->path();
    return QString();
}

} // namespace

WBDeferredPurge::WBDeferredPurge(WBLibrary& library, MoveToTrash moveToTrash)
    : mLibrary(library),
      mMoveToTrash(moveToTrash ? std::move(moveToTrash) : MoveToTrash(moveToFreedesktopTrash))
{
}

void WBDeferredPurge::destroyDeletedManagedObjects(
    const QStringList& deleteFolderCandidates,
    const DestroyDeletedReminders& destroyDeletedReminders)
{
    // The private steps use the context unchecked and rely on this test.
    if (!mLibrary.existingManagedObjectContext())
        return;
    p_destroyDeletedFolders(deleteFolderCandidates);
    if (destroyDeletedReminders)
        for (const QString& path : destroyDeletedReminders())
            p_addPending(path);
    p_destroyDeletedManagedObjects(QStringLiteral("deletedNotes"),
                                   QStringLiteral("nonDeletedNotes"));
}

void WBDeferredPurge::p_addPending(const QString& path)
{
    // A quit that did not save leaves its paths here and the next one can offer them again, hence
    // the test for duplicates.
    if (!path.isEmpty() && !mPending.contains(path))
        mPending.append(path);
}

void WBDeferredPurge::p_destroyDeletedFolders(const QStringList& candidates)
{
    WBManagedObjectContext* context = mLibrary.existingManagedObjectContext();
    QStringList kept;
    if (const auto request =
            mLibrary.fetchRequestTemplateForName(QStringLiteral("nonSystemFolders")))
        for (WBStoreObject* folder : context->executeFetchRequest(*request))
            kept.append(pathOf(folder));
    // With candidates /n/A and /n/B and a kept folder at /n/B, just /n/A is added.
    for (const QString& path : candidates)
        if (!kept.contains(path))
            p_addPending(path);
}

void WBDeferredPurge::p_destroyDeletedManagedObjects(const QString& deletedTemplate,
                                                     const QString& keptTemplate)
{
    WBManagedObjectContext* context = mLibrary.existingManagedObjectContext();
    const auto deletedRequest = mLibrary.fetchRequestTemplateForName(deletedTemplate);
    if (!deletedRequest)
        return;
    WBStoreError error;
    const QList<WBStoreObject*> deleted = context->executeFetchRequest(*deletedRequest, &error);
    // A failed fetch ends the step before an object is deleted or a path added.
    if (!error.description.isEmpty())
        return;
    QStringList kept;
    if (const auto keptRequest = mLibrary.fetchRequestTemplateForName(keptTemplate))
        for (WBStoreObject* object : context->executeFetchRequest(*keptRequest))
            kept.append(pathOf(object));
    for (WBStoreObject* object : deleted) {
        const QString path = pathOf(object);
        // The object is deleted in either case; a kept note with the same path, say /n/a.txt,
        // spares just the file.
        if (!path.isNull() && !kept.contains(path))
            p_addPending(path);
        context->deleteObject(object);
    }
}

QStringList WBDeferredPurge::p_pathsInUse() const
{
    QStringList paths;
    WBManagedObjectContext* context = mLibrary.existingManagedObjectContext();
    if (!context)
        return paths;
    for (const char* name : {"nonSystemFolders", "nonDeletedNotes"})
        if (const auto request = mLibrary.fetchRequestTemplateForName(QString::fromLatin1(name)))
            for (WBStoreObject* object : context->executeFetchRequest(*request))
                paths.append(pathOf(object));
    return paths;
}

void WBDeferredPurge::movePendingPathsToTrash()
{
    const QStringList inUse = p_pathsInUse();
    // The list is copied and cleared first, so a path gets one attempt: one that is in use, gone
    // or refused by the Trash is not kept for later.
    const QStringList pending = mPending;
    mPending.clear();
    for (const QString& path : pending) {
        if (inUse.contains(path) || !existsAt(path))
            continue;
        QString reason;
        if (!mMoveToTrash(path, &reason))
            WBLog(
                QStringLiteral("Got an error while deleting notes or folder files at quit time."));
    }
}
