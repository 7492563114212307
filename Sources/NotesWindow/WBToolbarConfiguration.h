#pragma once

#include <QString>
#include <QStringList>

class WBUserDefaults;

// The items a customizable toolbar may show and its default set, and the user's choice kept in
// the user defaults under "NSToolbar Configuration <identifier>", a dictionary whose
// "TB Item Identifiers" lists the items in order. Every item shows at most once, except the
// space items (flexible spaces, spaces and separators), of which a toolbar shows a few: a
// choice with more, as read or as made, is cut to them.
class WBToolbarConfiguration
{
public:
    static const QString kFlexibleSpaceItemIdentifier;
    static const QString kSpaceItemIdentifier;
    static const QString kSeparatorItemIdentifier;
    static const QString kCustomizeToolbarItemIdentifier;
    static const QString kItemIdentifiersKey;
    // The most space items a toolbar shows, of the three kinds together.
    static constexpr int kMaxSpaceItems = 6;

    WBToolbarConfiguration(const QString& identifier, const QStringList& defaultItems,
                           const QStringList& allowedItems);

    QString identifier() const { return mIdentifier; }
    const QStringList& defaultItems() const { return mDefaultItems; }
    const QStringList& allowedItems() const { return mAllowedItems; }
    QString defaultsKey() const;

    static bool isSpaceItem(const QString& item);
    // The items in order without those not allowed, the repeats of items that cannot repeat
    // and the space items past the most.
    QStringList validItems(const QStringList& items) const;
    // Whether the item may join the items: allowed, and a space item while they hold fewer
    // than the most, or another item not among them yet.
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
