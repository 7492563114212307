#pragma once

#include "WBProgrammingError.h"

#include <QList>

#include <algorithm>

// Queue-like helpers on lists that remove from the front.
namespace WBMutableArrayAdditions {

// Removes element 0; the list must not be empty.
template <class T> void removeFirstObject(QList<T>& list)
{
    WBAssert(!list.isEmpty(), QStringLiteral("removeFirstObject on an empty list"));
    list.removeFirst();
}

// Removes and answers element 0; a value-initialized element for an empty list.
template <class T> T pop(QList<T>& list)
{
    return list.isEmpty() ? T{} : list.takeFirst();
}

// Removes and answers the first min(count, size) elements (none for a count below 1).
template <class T> QList<T> popNumberOfItems(QList<T>& list, int count)
{
    const qsizetype taken = std::clamp<qsizetype>(count, 0, list.size());
    QList<T> items = list.first(taken);
    list.remove(0, taken);
    return items;
}

} // namespace WBMutableArrayAdditions
