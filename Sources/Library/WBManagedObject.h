#pragma once

#include "WBStoreObject.h"

// Base class of every entity class of the library.
class WBManagedObject : public WBStoreObject
{
public:
    // The object's identity as a URI string, stable across launches.
    QString stringFromObjectID() const;
};
