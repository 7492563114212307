/*
 * Reorders the caller's list in place: it pairs each pointer with its date, sorts the pairs and
 * writes the pointers back.
 */
#include "WBReminderSortDescriptor.h"

#include "WBReminder.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace WBReminderSortDescriptor {

void sort(QList<WBReminder*>& reminders, const QDateTime& now, bool ascending)
{
    std::vector<std::pair<QDateTime, WBReminder*>> keyed;
    keyed.reserve(std::size_t(reminders.size()));
    for (WBReminder* reminder : std::as_const(reminders))
        keyed.emplace_back(reminder->nextScheduledDate(now), reminder);
    // Descending order swaps the operands instead of negating the result, so equal dates still
    // compare as equivalent and keep their incoming order.
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a.first < b.first : b.first < a.first;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        reminders[qsizetype(i)] = keyed[i].second;
}

} // namespace WBReminderSortDescriptor
