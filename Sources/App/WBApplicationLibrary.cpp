/*
 * Builds the library store: the model is made, the action, notes and reminder classes are set on
 * it, and then it goes to a new WBLibrary together with the function that presents its errors.
 */
#include "WBApplicationLibrary.h"

#include "WBAction.h"
#include "WBErrorPresenter.h"
#include "WBLibrary.h"
#include "WBLibraryModel.h"
#include "WBNotesModel.h"
#include "WBReminder.h"

namespace {

void presentStoreError(const WBStoreError& error)
{
    // The store's code is kept unchanged under one fixed domain, and its detail becomes the
    // recovery suggestion.
    WBError presented;
    presented.domain = QStringLiteral("WBStoreErrorDomain");
    presented.code = error.code;
    presented.localizedDescription = error.description;
    presented.localizedRecoverySuggestion = error.detail;
    WBErrorPresenter::presentError(presented);
}

std::shared_ptr<WBManagedObjectModel> libraryModel()
{
    std::shared_ptr<WBManagedObjectModel> model = WBLibraryModel::make();
    WBAction::useEntityClass(*model);
    WBNotesModel::useEntityClasses(*model);
    WBReminder::useEntityClass(*model);
    return model;
}

} // namespace

namespace WBApplicationLibrary {

WBLibrary* make(QObject* parent)
{
    return new WBLibrary(libraryModel(), presentStoreError, parent);
}

} // namespace WBApplicationLibrary
