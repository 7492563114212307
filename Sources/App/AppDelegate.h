#pragma once

#include "WBFetchRequest.h"
#include "WBStoreTypes.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class WBFolder;
class WBManagedObjectContext;
class WBManagedObjectModel;
class WBPersistentStore;
class WBPersistentStoreCoordinator;
class WBUndoStack;

// The application's delegate. Its library-store role: the two folders, the model, the
// coordinator with both stores, the shared context, saving and the new-recordings folder.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // The delegate of the running application (the most recently made one).
    static AppDelegate* sharedDelegate();

    // POSIX path of the current recording, which actions and scripts work on.
    QString currentFilepath() const { return mCurrentFilepath; }
    void setCurrentFilepath(const QString& path);

    // Library store. Both folders are computed anew at every call and not created here.
    QString applicationSupportFolder() const;
    QString notesFolder() const;
    std::shared_ptr<const WBManagedObjectModel> managedObjectModel();
    // A copy the caller may change; none when the model has no template of that name.
    std::optional<WBFetchRequest> fetchRequestTemplateForName(const QString& name);
    // Made with both stores on first request; a store that cannot be added is reported.
    WBPersistentStoreCoordinator* persistentStoreCoordinator();
    WBPersistentStore* notesPersistentStore();
    WBManagedObjectContext* managedObjectContext();
    WBUndoStack* windowWillReturnUndoManager();
    // Saves the context; a failure is presented. Answers whether the save succeeded.
    bool saveAction();
    // The system folder, made and saved (and not undoable) when missing; none without the
    // notes store.
    WBFolder* newRecordingsFolder();

    void presentError(const WBStoreError& error);

signals:
    void currentFilepathChanged(const QString& path);

private:
    QString mCurrentFilepath;

    // Library store
    std::shared_ptr<WBManagedObjectModel> mManagedObjectModel;
    std::unique_ptr<WBPersistentStoreCoordinator> mPersistentStoreCoordinator;
    std::unique_ptr<WBManagedObjectContext> mManagedObjectContext;
};

// Saves the shared context through the delegate (failures are presented).
bool WBSaveMOC();
// The undo manager of the shared context.
WBUndoStack* WBUndoManager();
