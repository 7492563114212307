#pragma once

#include "WBLibrary.h"
#include "WBLibraryModel.h"
#include "WBManagedObjectModel.h"
#include "WBNotesModel.h"

#include <functional>
#include <memory>

// A library store under the test's home, its folders and notes made as WBFolder and WBNote;
// other areas' classes are set by the given function.
inline std::unique_ptr<WBLibrary>
WBMakeTestLibrary(const std::function<void(WBManagedObjectModel&)>& useClasses = {})
{
    std::shared_ptr<WBManagedObjectModel> model = WBLibraryModel::make();
    WBNotesModel::useEntityClasses(*model);
    if (useClasses)
        useClasses(*model);
    return std::make_unique<WBLibrary>(model);
}
