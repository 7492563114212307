#pragma once

class QObject;
class WBLibrary;

// The program's library store: the model with the entity classes of the actions, reminders and
// notes, its errors presented as every other presented error is, with their code.
namespace WBApplicationLibrary {
WBLibrary* make(QObject* parent);
} // namespace WBApplicationLibrary
