#pragma once

#include "WBManagedObjectModel.h"
#include "WBPersistentStoreCoordinator.h"

#include <memory>

// A small model for the store tests: Group <->> Item, Item holding one attribute of each type,
// with both entities in the configuration "test".
std::shared_ptr<WBManagedObjectModel> WBMakeTestModel();

// Runs the zero timers of one event pass (change notifications, undo groups).
void WBRunEventPass();
