#pragma once

class WBManagedObjectModel;

// The notes library's share of the library model.
namespace WBNotesModel {
// Makes the model's Folder and Note objects WBFolder and WBNote.
void useEntityClasses(WBManagedObjectModel& model);
} // namespace WBNotesModel
