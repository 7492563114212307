#pragma once

#include <QString>
#include <QStringList>

class WBUserDefaults;

// The items a customizable toolbar may show and its default set, and the user's choice kept in
// the user defaults under "NSToolbar Configuration <identifier>", a dictionary whose
// "TB Item Identifiers" lists the items in order. The space items may repeat; every other item
// shows at most once.
class WBToolbarConfiguration
{
public:
    static const QString kFlexibleSpaceItemIdentifier;
    static const QString kSpaceItemIdentifier;
    static const QString kSeparatorItemIdentifier;
    static const QString kCustomizeToolbarItemIdentifier;
    static const QString kItemIdentifiersKey;

    WBToolbarConfiguration(const QString& identifier, const QStringList& defaultItems,
                           const QStringList& allowedItems);

    QString identifier() const { return mIdentifier; }
    const QStringList& defaultItems() const { return mDefaultItems; }
    const QStringList& allowedItems() const { return mAllowedItems; }
    QString defaultsKey() const;

    static bool isSpaceItem(const QString& item);
    // The items in order without those not allowed and the repeats of items that cannot repeat.
    QStringList validItems(const QStringList& items) const;
    // Whether the item may join the items: allowed, and a space item or not among them yet.
    bool canAdd(const QStringList& items, const QString& item) const;

    // The kept choice, cleaned of items that are not allowed; the default set when there is
    // none or it is not a list of items.
    QStringList load(const WBUserDefaults& defaults) const;
    void save(WBUserDefaults& defaults, const QStringList& items) const;

private:
    QString mIdentifier;
    QStringList mDefaultItems;
    QStringList mAllowedItems;
};
