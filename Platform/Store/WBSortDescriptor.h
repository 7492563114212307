#pragma once

#include <QString>

class WBStoreObject;

// Orders fetched objects by the value of one key; objects without a value come first.
struct WBSortDescriptor
{
    QString key;
    bool ascending = true;

    // Negative, zero or positive as a sorts before, with or after b.
    int compare(const WBStoreObject& a, const WBStoreObject& b) const;
};
