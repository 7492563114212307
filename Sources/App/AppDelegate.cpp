#include "AppDelegate.h"

#include "WBAlertPresenter.h"
#include "WBFolder.h"
#include "WBLibraryModel.h"
#include "WBManagedObjectContext.h"
#include "WBManagedObjectModel.h"
#include "WBPaths.h"
#include "WBPersistentStore.h"
#include "WBPersistentStoreCoordinator.h"
#include "WBUndoStack.h"

#include <QDir>
#include <QFileInfo>

namespace {

AppDelegate* gSharedDelegate = nullptr;

const QString mainStoreFileName = QStringLiteral("Warblet.xml");
const QString notesStoreFileName = QStringLiteral("Warblet Library.dat");

} // namespace

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent),
      mCurrentFilepath(WBPaths::systemSoundsFolder() + QStringLiteral("/alarm-clock-elapsed.oga"))
{
    gSharedDelegate = this;
}

AppDelegate::~AppDelegate()
{
    mManagedObjectContext.reset();
    mPersistentStoreCoordinator.reset();
    if (gSharedDelegate == this)
        gSharedDelegate = nullptr;
}

AppDelegate* AppDelegate::sharedDelegate()
{
    return gSharedDelegate;
}

void AppDelegate::setCurrentFilepath(const QString& path)
{
    if (path == mCurrentFilepath)
        return;
    mCurrentFilepath = path;
    emit currentFilepathChanged(path);
}

QString AppDelegate::applicationSupportFolder() const
{
    return WBPaths::applicationSupportFolder();
}

QString AppDelegate::notesFolder() const
{
    const QString path = WBPaths::notesFolder();
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

std::shared_ptr<const WBManagedObjectModel> AppDelegate::managedObjectModel()
{
    if (!mManagedObjectModel)
        mManagedObjectModel = WBLibraryModel::make();
    return mManagedObjectModel;
}

std::optional<WBFetchRequest> AppDelegate::fetchRequestTemplateForName(const QString& name)
{
    return managedObjectModel()->fetchRequestTemplate(name);
}

WBPersistentStoreCoordinator* AppDelegate::persistentStoreCoordinator()
{
    if (mPersistentStoreCoordinator)
        return mPersistentStoreCoordinator.get();

    // A fresh account has no data folder yet, so the parents are made too.
    const QString supportFolder = applicationSupportFolder();
    if (!QFileInfo::exists(supportFolder))
        QDir().mkpath(supportFolder);
    mPersistentStoreCoordinator =
        std::make_unique<WBPersistentStoreCoordinator>(managedObjectModel());

    WBStoreError error;
    if (!mPersistentStoreCoordinator->addPersistentStore(
            WBStoreType::XML, WBLibraryModel::mainConfiguration,
            supportFolder + QLatin1Char('/') + mainStoreFileName, &error))
        presentError(error);

    const QString notes = notesFolder();
    if (!QFileInfo::exists(notes)) {
        const QString parent = QFileInfo(notes).absolutePath();
        if (!QFileInfo::exists(parent))
            QDir().mkdir(parent);
        QDir().mkdir(notes);
    }
    if (!mPersistentStoreCoordinator->addPersistentStore(
            WBStoreType::SQLite, WBLibraryModel::notesConfiguration,
            notesFolder() + QLatin1Char('/') + notesStoreFileName, &error))
        presentError(error);
    return mPersistentStoreCoordinator.get();
}

WBPersistentStore* AppDelegate::notesPersistentStore()
{
    return persistentStoreCoordinator()->persistentStoreForPath(notesFolder() + QLatin1Char('/') +
                                                                notesStoreFileName);
}

WBManagedObjectContext* AppDelegate::managedObjectContext()
{
    if (!mManagedObjectContext) {
        WBPersistentStoreCoordinator* coordinator = persistentStoreCoordinator();
        if (!coordinator)
            return nullptr;
        mManagedObjectContext = std::make_unique<WBManagedObjectContext>(coordinator);
    }
    return mManagedObjectContext.get();
}

WBUndoStack* AppDelegate::windowWillReturnUndoManager()
{
    return managedObjectContext()->undoManager();
}

bool AppDelegate::saveAction()
{
    WBStoreError error;
    if (managedObjectContext()->save(&error))
        return true;
    presentError(error);
    return false;
}

WBFolder* AppDelegate::newRecordingsFolder()
{
    if (const auto request = fetchRequestTemplateForName(QStringLiteral("newRecordingsFolder"))) {
        const auto found = managedObjectContext()->executeFetchRequest(*request);
        if (!found.isEmpty())
            return static_cast<WBFolder*>(found.first());
    }
    WBFolder* folder = WBFolder::insertedFolder();
    if (!folder)
        return nullptr;
    folder->setFilename(QStringLiteral(""));
    folder->setType(QStringLiteral("newRecordings"));
    WBSaveMOC();
    WBUndoManager()->removeAllActions();
    return folder;
}

void AppDelegate::presentError(const WBStoreError& error)
{
    WBAlert alert;
    alert.title = error.description;
    alert.message = error.detail;
    alert.critical = true;
    WBAlertPresenter::runModal(alert);
}

bool WBSaveMOC()
{
    return AppDelegate::sharedDelegate()->saveAction();
}

WBUndoStack* WBUndoManager()
{
    return AppDelegate::sharedDelegate()->managedObjectContext()->undoManager();
}
