/*
 * Phrases a count of reminders by giving countPhrase() the singular text and the plural with its
 * %1 place.
 */
#include "WBRemindersCount.h"

QVariant WBRemindersCount::transformedValue(const QVariant& value) const
{
    return countPhrase(value, "1 Reminder", "%1 Reminders");
}
