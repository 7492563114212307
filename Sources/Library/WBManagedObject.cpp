/*
 * Gives a stored object's identity as text by asking its object ID for the URI string.
 */
#include "WBManagedObject.h"

QString WBManagedObject::stringFromObjectID() const
{
    return objectID().uriString();
}
