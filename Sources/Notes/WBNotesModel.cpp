/*
 * Gives the Folder and Note entities factories, so that objects made for them are of the classes
 * with the library's behaviour.
 */
#include "WBNotesModel.h"

#include "WBFolder.h"
#include "WBManagedObjectModel.h"
#include "WBNote.h"

namespace WBNotesModel {

void useEntityClasses(WBManagedObjectModel& model)
{
    model.entity(QStringLiteral("Folder"))->setFactory([] { return std::make_unique<WBFolder>(); });
    model.entity(QStringLiteral("Note"))->setFactory([] { return std::make_unique<WBNote>(); });
}

} // namespace WBNotesModel
