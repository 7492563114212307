#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class WBLibrary;

// The quit's purge of what was deleted while the program ran: the directories of removed
// folders, the soft-deleted reminders and notes. The objects leave the context here; their
// files wait until the save that removes the objects has succeeded, and only then go to the
// Trash, each unless something still in the store uses the same path.
class WBDeferredPurge
{
public:
    // The reminders' share: deletes the soft-deleted reminders from the context and answers
    // their files that no kept reminder uses.
    using DestroyDeletedReminders = std::function<QStringList()>;
    // Moves a file or folder to the Trash; false, with the reason, when it cannot.
    using MoveToTrash = std::function<bool(const QString& path, QString* error)>;

    // The freedesktop Trash by default.
    explicit WBDeferredPurge(WBLibrary& library, MoveToTrash moveToTrash = {});

    // The removed folders' directories no folder of the store has any more, then the
    // reminders (when given), then the notes: objects deleted from the context (unsaved),
    // files kept for the Trash.
    void destroyDeletedManagedObjects(const QStringList& deleteFolderCandidates,
                                      const DestroyDeletedReminders& destroyDeletedReminders);
    // The files waiting for a successful save; kept across a quit that did not save.
    QStringList pendingPaths() const { return mPending; }
    // Once the save succeeded: each waiting file still there goes to the Trash, unless a folder
    // or note of the store uses its path again; one that cannot is logged and left.
    void movePendingPathsToTrash();

private:
    void p_destroyDeletedFolders(const QStringList& candidates);
    void p_destroyDeletedManagedObjects(const QString& deletedTemplate,
                                        const QString& keptTemplate);
    QStringList p_pathsInUse() const;
    void p_addPending(const QString& path);

    WBLibrary& mLibrary;
    MoveToTrash mMoveToTrash;
    QStringList mPending;
};
