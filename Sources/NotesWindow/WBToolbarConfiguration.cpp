/*
 * Keeps a toolbar's item list within its rules on the way from and to the user defaults. Both
 * load() and save() pass the list through validItems(), which builds its result by asking canAdd()
 * about one item after another, so the sheet that edits the list and the stored form obey the same
 * test.
 */
#include "WBToolbarConfiguration.h"

#include "WBUserDefaults.h"

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>

// These strings are built at program start, so a static object in another source file cannot count
// on them in its own constructor.
const QString WBToolbarConfiguration::kFlexibleSpaceItemIdentifier =
    QStringLiteral("NSToolbarFlexibleSpaceItem");
const QString WBToolbarConfiguration::kSpaceItemIdentifier = QStringLiteral("NSToolbarSpaceItem");
const QString WBToolbarConfiguration::kSeparatorItemIdentifier =
    QStringLiteral("NSToolbarSeparatorItem");
const QString WBToolbarConfiguration::kCustomizeToolbarItemIdentifier =
    QStringLiteral("NSToolbarCustomizeToolbarItem");
const QString WBToolbarConfiguration::kItemIdentifiersKey = QStringLiteral("TB Item Identifiers");

WBToolbarConfiguration::WBToolbarConfiguration(const QString& identifier,
                                               const QStringList& defaultItems,
                                               const QStringList& allowedItems)
    : mIdentifier(identifier), mDefaultItems(defaultItems), mAllowedItems(allowedItems)
{
}

QString WBToolbarConfiguration::defaultsKey() const
{
    return QStringLiteral("NSToolbar Configuration ") + mIdentifier;
}

bool WBToolbarConfiguration::isSpaceItem(const QString& item)
{
    return item == kFlexibleSpaceItemIdentifier || item == kSpaceItemIdentifier ||
           item == kSeparatorItemIdentifier;
}

bool WBToolbarConfiguration::canAdd(const QStringList& items, const QString& item) const
{
    if (!mAllowedItems.contains(item))
        return false;
    if (!isSpaceItem(item))
        return !items.contains(item);
    // The three kinds share one limit: with four separators and two spaces present, a flexible
    // space is refused.
    return std::count_if(items.begin(), items.end(), &isSpaceItem) < kMaxSpaceItems;
}

QStringList WBToolbarConfiguration::validItems(const QStringList& items) const
{
    QStringList valid;
    // Each item is tested against those already kept, so the first of several repeats stays and
    // later ones go.
    for (const QString& item : items)
        if (canAdd(valid, item))
            valid.append(item);
    return valid;
}

QStringList WBToolbarConfiguration::load(const WBUserDefaults& defaults) const
{
    const QVariant stored = defaults.objectForKey(defaultsKey());
    if (stored.typeId() != QMetaType::QVariantMap)
        return mDefaultItems;
    const QVariant list = stored.toMap().value(kItemIdentifiersKey);
    // Both list types are accepted, as a store may hand back either. An empty list is a valid
    // choice and gives an empty toolbar, not the default set.
    if (list.typeId() != QMetaType::QVariantList && list.typeId() != QMetaType::QStringList)
        return mDefaultItems;
    QStringList items;
    for (const QVariant& item : list.toList())
        if (item.typeId() == QMetaType::QString)
            items.append(item.toString());
    return validItems(items);
}

void WBToolbarConfiguration::save(WBUserDefaults& defaults, const QStringList& items) const
{
    // Starting from the stored dictionary keeps its other entries; a stored value that is no
    // dictionary starts an empty one.
    QVariantMap configuration = defaults.objectForKey(defaultsKey()).toMap();
    QVariantList list;
    for (const QString& item : validItems(items))
        list.append(item);
    configuration.insert(kItemIdentifiersKey, list);
    defaults.setObject(defaultsKey(), configuration);
}
