/*
 * Opens the library's two stores under one coordinator and hands out the single context over them.
 * The stores are opened either ahead on another thread or by the first request, which takes the
 * result and presents its errors on its own thread. The context, the undo stack, saving and the
 * new-recordings folder build on that request, so a first call to one of them may wait for file
 * work.
 */
#include "WBLibrary.h"

#include "WBAlertPresenter.h"
#include "WBLibraryModel.h"
#include "WBManagedObject.h"
#include "WBManagedObjectContext.h"
#include "WBManagedObjectModel.h"
#include "WBPaths.h"
#include "WBPersistentStore.h"
#include "WBPersistentStoreCoordinator.h"
#include "WBUndoStack.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString mainStoreFileName = QStringLiteral("Warblet.xml");
const QString notesStoreFileName = QStringLiteral("Warblet Library.dat");

void showAlert(const WBStoreError& error)
{
    WBAlert alert;
    alert.title = error.description;
    alert.message = error.detail;
    alert.critical = true;
    WBAlertPresenter::runModal(alert);
}

} // namespace

WBLibrary::WBLibrary(std::shared_ptr<WBManagedObjectModel> model, ErrorPresenter presenter,
                     QObject* parent)
    : QObject(parent), mModel(std::move(model)),
      mPresenter(presenter ? std::move(presenter) : ErrorPresenter(showAlert))
{
}

// The context is a QObject child of the library; left to ~QObject it would be deleted after the
// members, the coordinator among them, had already gone.
WBLibrary::~WBLibrary()
{
    // The objects go before the stores they came from.
    delete mManagedObjectContext;
    // The future is still valid only when the stores opened ahead were never taken; that task is
    // let finish before the rest is torn down.
    if (mStoresAhead.valid())
        mStoresAhead.wait();
    mPersistentStoreCoordinator.reset();
}

// Works because managedObjectContext() makes the context with its library as the QObject parent;
// giving the context another parent would break this lookup.
WBLibrary* WBLibrary::ofContext(const WBManagedObjectContext* context)
{
    return context ? qobject_cast<WBLibrary*>(context->parent()) : nullptr;
}

QString WBLibrary::applicationSupportFolder() const
{
    return WBPaths::applicationSupportFolder();
}

QString WBLibrary::notesFolder() const
{
    // canonicalFilePath() is empty for a path that does not exist, so before the folder is made
    // the unresolved path is answered.
    const QString path = WBPaths::notesFolder();
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

std::optional<WBFetchRequest> WBLibrary::fetchRequestTemplateForName(const QString& name) const
{
    return mModel->fetchRequestTemplate(name);
}

WBPersistentStoreCoordinator* WBLibrary::persistentStoreCoordinator()
{
    if (mPersistentStoreCoordinator)
        return mPersistentStoreCoordinator.get();
    // get() waits if the opening still runs and leaves the future invalid, so the result is taken
    // once.
    OpenedStores opened = mStoresAhead.valid()
                              ? mStoresAhead.get()
                              : p_openStores(mModel, applicationSupportFolder(), notesFolder());
    // The coordinator is stored before the errors are shown: the default presenter runs a modal
    // alert, and a call arriving from its event loop must find the coordinator instead of opening
    // the stores again.
    mPersistentStoreCoordinator = std::move(opened.coordinator);
    for (const WBStoreError& error : opened.errors)
        presentError(error);
    return mPersistentStoreCoordinator.get();
}

void WBLibrary::openStoresAhead()
{
    if (mPersistentStoreCoordinator || mStoresAhead.valid())
        return;
    // The folders are computed on the calling thread and std::async keeps its own copies of the
    // arguments, so the task uses nothing of this library object.
    mStoresAhead = std::async(std::launch::async, &WBLibrary::p_openStores,
                              std::shared_ptr<const WBManagedObjectModel>(mModel),
                              applicationSupportFolder(), notesFolder());
}

// Errors are collected rather than presented, since this may run off the main thread. A store that
// fails does not stop the other from being added, and the coordinator is returned in either case.
WBLibrary::OpenedStores WBLibrary::p_openStores(std::shared_ptr<const WBManagedObjectModel> model,
                                                const QString& supportFolder,
                                                const QString& notesFolder)
{
    OpenedStores opened;
    // A fresh account has no data folder yet, so the parents are made too.
    if (!QFileInfo::exists(supportFolder))
        QDir().mkpath(supportFolder);
    opened.coordinator = std::make_unique<WBPersistentStoreCoordinator>(std::move(model));

    WBStoreError error;
    if (!opened.coordinator->addPersistentStore(
            WBStoreType::XML, WBLibraryModel::mainConfiguration,
            supportFolder + QLatin1Char('/') + mainStoreFileName, &error))
        opened.errors.push_back(error);

    // mkdir() makes one level only, so the notes folder and its direct parent are created here,
    // but nothing further up.
    if (!QFileInfo::exists(notesFolder)) {
        const QString parent = QFileInfo(notesFolder).absolutePath();
        if (!QFileInfo::exists(parent))
            QDir().mkdir(parent);
        QDir().mkdir(notesFolder);
    }
    // Cleared so that a failure of the main store leaves no text in the notes store's error.
    error = WBStoreError();
    if (!opened.coordinator->addPersistentStore(
            WBStoreType::SQLite, WBLibraryModel::notesConfiguration,
            notesFolder + QLatin1Char('/') + notesStoreFileName, &error))
        opened.errors.push_back(error);
    return opened;
}

WBPersistentStore* WBLibrary::notesPersistentStore()
{
    WBPersistentStoreCoordinator* coordinator = persistentStoreCoordinator();
    return coordinator ? coordinator->persistentStoreForPath(notesFolder() + QLatin1Char('/') +
                                                             notesStoreFileName)
                       : nullptr;
}

WBManagedObjectContext* WBLibrary::managedObjectContext()
{
    if (!mManagedObjectContext) {
        WBPersistentStoreCoordinator* coordinator = persistentStoreCoordinator();
        if (!coordinator)
            return nullptr;
        mManagedObjectContext = new WBManagedObjectContext(coordinator, this);
    }
    return mManagedObjectContext;
}

WBUndoStack* WBLibrary::undoManager()
{
    WBManagedObjectContext* context = managedObjectContext();
    return context ? context->undoManager() : nullptr;
}

bool WBLibrary::save()
{
    WBManagedObjectContext* context = managedObjectContext();
    if (!context)
        return false;
    WBStoreError error;
    if (context->save(&error))
        return true;
    presentError(error);
    return false;
}

WBManagedObject* WBLibrary::newRecordingsFolder()
{
    WBManagedObjectContext* context = managedObjectContext();
    if (!context)
        return nullptr;
    // An existing folder is reused, which keeps repeated calls from inserting a second one.
    if (const auto request = fetchRequestTemplateForName(QStringLiteral("newRecordingsFolder"))) {
        const auto found = context->executeFetchRequest(*request);
        if (!found.isEmpty())
            return static_cast<WBManagedObject*>(found.first());
    }
    WBPersistentStore* store = notesPersistentStore();
    if (!store)
        return nullptr;
    auto* folder =
        static_cast<WBManagedObject*>(context->insertNewObject(QStringLiteral("Folder"), store));
    if (!folder)
        return nullptr;
    folder->setValue(QStringLiteral("filename"), QString::fromLatin1(""));
    folder->setValue(QStringLiteral("type"), QStringLiteral("newRecordings"));
    save();
    // This empties the whole undo stack, not just the insertion, so that undo cannot take the
    // folder away again.
    context->undoManager()->removeAllActions();
    return folder;
}

void WBLibrary::presentError(const WBStoreError& error) const
{
    mPresenter(error);
}

bool WBSaveMOC(WBManagedObjectContext* context)
{
    WBLibrary* library = WBLibrary::ofContext(context);
    return library && library->save();
}
