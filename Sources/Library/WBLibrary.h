#pragma once

#include "WBFetchRequest.h"
#include "WBStoreTypes.h"

#include <QObject>
#include <QString>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

class WBManagedObject;
class WBManagedObjectContext;
class WBManagedObjectModel;
class WBPersistentStore;
class WBPersistentStoreCoordinator;
class WBUndoStack;

// The library store: the application-support and notes folders, the model, the coordinator
// with the main store and the notes store, the one context, saving, and the new-recordings
// folder. Main thread only, except where a method says otherwise.
class WBLibrary : public QObject
{
    Q_OBJECT

public:
    // Shows a store error to the user.
    using ErrorPresenter = std::function<void(const WBStoreError& error)>;

    // Over the model (its entity classes already set); errors are shown by the presenter, by
    // default as an alert with the error's description and detail.
    explicit WBLibrary(std::shared_ptr<WBManagedObjectModel> model, ErrorPresenter presenter = {},
                       QObject* parent = nullptr);
    ~WBLibrary() override;

    // The library whose context it is; null for a context of no library.
    static WBLibrary* ofContext(const WBManagedObjectContext* context);

    // Both folders are computed anew at every call and not created here.
    QString applicationSupportFolder() const;
    QString notesFolder() const;

    std::shared_ptr<const WBManagedObjectModel> managedObjectModel() const { return mModel; }
    // A copy the caller may change; none when the model has no template of that name.
    std::optional<WBFetchRequest> fetchRequestTemplateForName(const QString& name) const;
    // Made with both stores on first request; a store that cannot be added is reported.
    WBPersistentStoreCoordinator* persistentStoreCoordinator();
    // Starts opening both stores on another thread; the first request above takes them.
    void openStoresAhead();
    WBPersistentStore* notesPersistentStore();
    WBManagedObjectContext* managedObjectContext();
    // The context once made; null before, without opening the stores.
    WBManagedObjectContext* existingManagedObjectContext() const { return mManagedObjectContext; }
    WBUndoStack* undoManager();
    // Saves the context; a failure is presented. Answers whether the save succeeded.
    bool save();
    // The system folder of the notes store, made and saved (and not undoable) when missing;
    // none without the notes store.
    WBManagedObject* newRecordingsFolder();

    void presentError(const WBStoreError& error) const;

private:
    struct OpenedStores
    {
        std::unique_ptr<WBPersistentStoreCoordinator> coordinator;
        std::vector<WBStoreError> errors;
    };
    // Touches only the files and the objects it makes, so it may run on any thread.
    static OpenedStores p_openStores(std::shared_ptr<const WBManagedObjectModel> model,
                                     const QString& supportFolder, const QString& notesFolder);

    std::shared_ptr<WBManagedObjectModel> mModel;
    ErrorPresenter mPresenter;
    std::future<OpenedStores> mStoresAhead;
    std::unique_ptr<WBPersistentStoreCoordinator> mPersistentStoreCoordinator;
    WBManagedObjectContext* mManagedObjectContext = nullptr;
};

// Saves the context through its library, presenting a failure; false when it failed or the
// context belongs to no library.
bool WBSaveMOC(WBManagedObjectContext* context);
