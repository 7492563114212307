#pragma once

#include <QList>

#include <optional>

// The order of the actions list as sort keys: what a row dragged in the list does to them.
namespace WBActionOrder {

// The keys after the row at from is dropped above the row at to (to = the count: below the
// last row): the dropped row takes the key of the row it lands on (the last key + 1 below the
// last row), and every row from there on takes the key of the row after it, the last row its
// own key + 1. None when the row would not move (to is from or from + 1) or from is no row.
std::optional<QList<double>> keysAfterDrop(const QList<double>& keys, int from, int to);

} // namespace WBActionOrder
