#pragma once

#include "WBManagedObject.h"

#include <QDateTime>

#include <memory>

class WBAudioBackend;
class WBFolder;
class WBManagedObjectContext;
class WBMovie;

// A note of the notes library: one audio file in its folder's directory ("Note" entity), with
// a play state that lives only in memory.
class WBNote : public WBManagedObject
{
public:
    enum State
    {
        Idle = 0,
        Loaded = 1,
        Playing = 2
    };

    // A new note in the library's context, assigned to the notes store; none without that
    // store.
    static WBNote* insertedNote(WBManagedObjectContext* context);

    QString filename() const;
    void setFilename(const QString& filename);
    QVariant size() const;
    void setSize(const QVariant& size);
    double duration() const;
    void setDuration(double duration);
    QDateTime creationDate() const;
    void setCreationDate(const QDateTime& date);
    bool deleted() const;
    void setDeleted(bool deleted);
    WBFolder* folder() const;
    void setFolder(WBFolder* folder);

    // Null without a folder, or when a stored name would leave its directory.
    QString path() const;
    QString name() const;
    // Renames the file with "/bin/mv" (the extension stays), registers the undo and saves.
    void setName(const QString& name);
    bool isMissing() const;
    // The note's file opened anew, to play through the backend; when it cannot be opened an
    // alert says why and there is none.
    std::unique_ptr<WBMovie> movie(WBAudioBackend* backend) const;
    // The name of the image that shows the note's state; null when idle and present.
    QString stateImage() const;
    int state() const { return mState; }
    // Never reaches the store or the undo manager.
    void setState(int state);
    bool canBeMovedToFolder(WBFolder* folder) const;
    bool moveToFolder(WBFolder* folder);

    QVariant valueForKey(const QString& key) const override;

protected:
    void awakeFromFetch() override;

private:
    int mState = Idle;
};
