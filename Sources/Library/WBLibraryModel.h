#pragma once

#include "WBManagedObjectModel.h"

#include <memory>

// The library's model: Action and Reminder in the main configuration, Folder and Note in the
// notes configuration, and the named fetch templates. Every entity is made as a
// WBManagedObject until its area sets its own class.
namespace WBLibraryModel {
inline const QString mainConfiguration = QStringLiteral("mainConfiguration");
inline const QString notesConfiguration = QStringLiteral("notesConfiguration");

std::shared_ptr<WBManagedObjectModel> make();
} // namespace WBLibraryModel
