#pragma once

#include <QDateTime>
#include <QList>

class WBReminder;

// The reminders list's order: by next occurrence (the scheduled date itself for a one-shot
// reminder), each key computed once per sort so that the order holds while the clock moves.
namespace WBReminderSortDescriptor {
void sort(QList<WBReminder*>& reminders, const QDateTime& now, bool ascending);
} // namespace WBReminderSortDescriptor
