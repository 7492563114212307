/*
 * Phrases a count of notes by giving countPhrase() the singular text and the plural with its %1
 * place.
 */
#include "WBNotesCount.h"

QVariant WBNotesCount::transformedValue(const QVariant& value) const
{
    return countPhrase(value, "1 Note", "%1 Notes");
}
