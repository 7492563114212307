/*
 * Builds the schema the stores and contexts work with: entities with their attributes and
 * relationships first, then the fetch templates that name them. The configuration given to an
 * entity decides its file, since WBLibrary adds an XML store for the main configuration and an
 * SQLite store for the notes one. Relationships stay inside the notes configuration. The entity
 * and key names are plain strings repeated by the classes that read them, so a renamed key must be
 * changed there as well.
 */
#include "WBLibraryModel.h"

#include "WBManagedObject.h"

namespace WBLibraryModel {

std::shared_ptr<WBManagedObjectModel> make()
{
    using T = WBAttributeType;
    auto model = std::make_shared<WBManagedObjectModel>();
    // Each area above the library gives its entities their own classes.
    const auto managedObject = [] { return std::make_unique<WBManagedObject>(); };

    auto& action = model->addEntity(QStringLiteral("Action"), mainConfiguration, managedObject);
    action.addAttribute(QStringLiteral("name"), T::String);
    action.addAttribute(QStringLiteral("alias"), T::Binary);
    action.addAttribute(QStringLiteral("active"), T::Boolean, false);
    action.addAttribute(QStringLiteral("system"), T::Boolean, false);
    action.addAttribute(QStringLiteral("handler"), T::String,
                        QStringLiteral("WBAppleScriptActionHandler"));
    action.addAttribute(QStringLiteral("sort"), T::Double);
    action.addAttribute(QStringLiteral("icon"), T::String);

    auto& reminder = model->addEntity(QStringLiteral("Reminder"), mainConfiguration, managedObject);
    reminder.addAttribute(QStringLiteral("alias"), T::Binary);
    reminder.addAttribute(QStringLiteral("firedDate"), T::Date);
    reminder.addAttribute(QStringLiteral("recurDays"), T::Integer32, 0);
    reminder.addAttribute(QStringLiteral("deleted"), T::Boolean, false);
    reminder.addAttribute(QStringLiteral("scheduledDate"), T::Date);

    auto& folder = model->addEntity(QStringLiteral("Folder"), notesConfiguration, managedObject);
    folder.addAttribute(QStringLiteral("filename"), T::String);
    // This has no default on purpose of use: WBFolder::isSystemFolder() takes a folder with a type
    // set for the system folder, so a default here would make system folders of new ones.
    folder.addAttribute(QStringLiteral("type"), T::String);
    // WBFolder::awakeFromInsert() fills this in with the time of insertion.
    folder.addAttribute(QStringLiteral("sort"), T::Double);
    folder.addAttribute(QStringLiteral("isExpanded"), T::Boolean, false);
    folder.addAttribute(QStringLiteral("deleted"), T::Boolean, false);
    // Relationships come in pairs, each naming the key on the other side: parentFolder with
    // subFolders, and a folder's notes with a note's folder. Both halves must be spelled alike.
    folder.addToOneRelationship(QStringLiteral("parentFolder"), QStringLiteral("Folder"),
                                QStringLiteral("subFolders"));
    folder.addToManyRelationship(QStringLiteral("subFolders"), QStringLiteral("Folder"),
                                 QStringLiteral("parentFolder"));
    folder.addToManyRelationship(QStringLiteral("notes"), QStringLiteral("Note"),
                                 QStringLiteral("folder"));
    // The name is not an attribute: WBFolder::name() works it out from filename, so it is declared
    // as depending on that key.
    folder.addDependentKey(QStringLiteral("name"), QStringLiteral("filename"));

    auto& note = model->addEntity(QStringLiteral("Note"), notesConfiguration, managedObject);
    note.addAttribute(QStringLiteral("filename"), T::String);
    // Without a default, the size has no initial value here, while the duration starts at 0.0.
    note.addAttribute(QStringLiteral("size"), T::Integer64);
    note.addAttribute(QStringLiteral("duration"), T::Double, 0.0);
    note.addAttribute(QStringLiteral("creationDate"), T::Date);
    note.addAttribute(QStringLiteral("deleted"), T::Boolean, false);
    note.addToOneRelationship(QStringLiteral("folder"), QStringLiteral("Folder"),
                              QStringLiteral("notes"));
    note.addDependentKey(QStringLiteral("name"), QStringLiteral("filename"));
    // Neither of these two keys is an attribute of the entity; only their dependence is declared.
    note.addDependentKey(QStringLiteral("stateImage"), QStringLiteral("state"));

    // Makes the request for objects whose "deleted" flag equals the given value; the four reminder
    // and note templates below differ only in entity and flag.
    auto flagIs = [](const QString& entity, bool set) {
        return WBFetchRequest{
            entity, WBPredicate::keyEquals(QStringLiteral("deleted"), set), {}, 0};
    };
    // WBLibrary::newRecordingsFolder() looks this template up by name and inserts a folder of this
    // same type when it finds none. If the type were changed in one place only, the folder would
    // not be found again.
    model->setFetchRequestTemplate(
        QStringLiteral("newRecordingsFolder"),
        {QStringLiteral("Folder"),
         WBPredicate::keyEquals(QStringLiteral("type"), QStringLiteral("newRecordings")),
         {},
         0});
    // This is the negation of the predicate above, so both must keep naming the same type.
    model->setFetchRequestTemplate(
        QStringLiteral("nonSystemFolders"),
        {QStringLiteral("Folder"),
         !WBPredicate::keyEquals(QStringLiteral("type"), QStringLiteral("newRecordings")),
         {},
         0});
    model->setFetchRequestTemplate(QStringLiteral("deletedReminders"),
                                   flagIs(QStringLiteral("Reminder"), true));
    model->setFetchRequestTemplate(QStringLiteral("nonDeletedReminders"),
                                   flagIs(QStringLiteral("Reminder"), false));
    model->setFetchRequestTemplate(QStringLiteral("deletedNotes"),
                                   flagIs(QStringLiteral("Note"), true));
    model->setFetchRequestTemplate(QStringLiteral("nonDeletedNotes"),
                                   flagIs(QStringLiteral("Note"), false));
    model->setFetchRequestTemplate(
        QStringLiteral("activeActions"),
        {QStringLiteral("Action"), WBPredicate::keyEquals(QStringLiteral("active"), true), {}, 0});
    return model;
}

} // namespace WBLibraryModel
