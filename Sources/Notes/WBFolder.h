#pragma once

#include "WBManagedObject.h"

class WBLibrary;
class WBManagedObjectContext;
class WBNote;

// A folder of the notes library: a directory under the notes folder ("Folder" entity).
class WBFolder : public WBManagedObject
{
public:
    // A new folder in the library's context, assigned to the notes store; none without that
    // store.
    static WBFolder* insertedFolder(WBManagedObjectContext* context);
    // The library's system folder, "New Recordings"; none without the notes store.
    static WBFolder* newRecordingsFolder(WBLibrary& library);
    // A new top-level folder with a directory under the first free "New Folder" name; none when
    // the directory cannot be made. Not saved.
    static WBFolder* createRootFolder(WBManagedObjectContext* context);

    QString filename() const;
    void setFilename(const QString& filename);
    QString type() const; // null for a user folder
    void setType(const QString& type);
    WBFolder* parentFolder() const;
    void setParentFolder(WBFolder* folder);
    double sort() const;
    void setSort(double sort);
    bool isExpanded() const;
    void setIsExpanded(bool expanded);
    bool deleted() const;
    void setDeleted(bool deleted);

    QList<WBFolder*> subFolders() const;
    void addSubFoldersObject(WBFolder* folder);
    void addSubFolders(const QList<WBFolder*>& folders);
    void removeSubFoldersObject(WBFolder* folder);
    void removeSubFolders(const QList<WBFolder*>& folders);
    void intersectSubFolders(const QList<WBFolder*>& folders);

    QList<WBNote*> notes() const;
    void addNotesObject(WBNote* note);
    void addNotes(const QList<WBNote*>& notes);
    void removeNotesObject(WBNote* note);
    void removeNotes(const QList<WBNote*>& notes);
    void intersectNotes(const QList<WBNote*>& notes);

    // Null when a stored name on the way would leave its directory ("/" inside, "." or "..";
    // no name, which only the system folder has).
    QString path() const;
    QString name() const;
    // Renames the directory with "/bin/mv", registers the undo and saves. The system folder
    // keeps its name.
    void setName(const QString& name);
    bool isSystemFolder() const;
    bool isMissing() const;
    // The name of the image that shows the folder.
    QString folderImage() const;
    QList<WBNote*> undeletedNotes() const;
    // Their number, without making the list.
    int undeletedNoteCount() const;
    QList<WBFolder*> arrangedSubFolders() const;
    bool isDescendantOfFolder(const WBFolder* folder) const;
    // The system folder never moves.
    bool canBeMovedToFolder(WBFolder* folder) const;
    bool moveToFolder(WBFolder* folder);

    QVariant valueForKey(const QString& key) const override;

protected:
    void awakeFromInsert() override;
    bool validateForDelete(WBStoreError* error) override;
};
