#pragma once

#include "WBPredicate.h"
#include "WBSortDescriptor.h"

#include <QList>
#include <QString>

// What a fetch asks for: one entity, a predicate, an order and an optional limit.
// A plain value: copies are independent.
struct WBFetchRequest
{
    QString entityName;
    WBPredicate predicate;
    QList<WBSortDescriptor> sortDescriptors;
    int fetchLimit = 0; // 0: no limit
};
