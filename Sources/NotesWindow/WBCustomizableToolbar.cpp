/*
 * Builds a toolbar from a list of item identifiers and rebuilds it whenever that list changes.
 * Both ways in, the restored configuration and a new choice from the sheet, end in p_showItems(),
 * which empties the toolbar and fills it again in order. Views are kept by identifier and reused,
 * while spaces and separators are made anew each time. The owner must hand in its views before
 * restoring, since an identifier without a view is skipped.
 */
#include "WBCustomizableToolbar.h"

#include "WBLocalizedString.h"
#include "WBToolbarCustomizeSheet.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

namespace {

constexpr int kSpaceWidth = 32;

} // namespace

WBCustomizableToolbar::WBCustomizableToolbar(const WBToolbarConfiguration& configuration,
                                             WBUserDefaults& defaults, QWidget* parent)
    : QToolBar(configuration.identifier(), parent), mConfiguration(configuration),
      mDefaults(defaults), mContextMenu(new QMenu(this))
{
    setObjectName(configuration.identifier());
    mNames = {
        {WBToolbarConfiguration::kFlexibleSpaceItemIdentifier, WBLocalizedString("Flexible Space")},
        {WBToolbarConfiguration::kSpaceItemIdentifier, WBLocalizedString("Space")},
        {WBToolbarConfiguration::kSeparatorItemIdentifier, WBLocalizedString("Separator")},
        {WBToolbarConfiguration::kCustomizeToolbarItemIdentifier, WBLocalizedString("Customize")},
    };
    auto* customizeButton = new QToolButton(this);
    customizeButton->setText(WBLocalizedString("Customize"));
    customizeButton->setToolTip(WBLocalizedString("Customize Toolbar..."));
    customizeButton->setAutoRaise(true);
    connect(customizeButton, &QToolButton::clicked, this,
            &WBCustomizableToolbar::runCustomizationPalette);
    auto* customizeItem = new QWidgetAction(this);
    customizeItem->setDefaultWidget(customizeButton);
    // Registered like a view from the owner, so the customize button can be placed or left out in
    // the same way.
    mViewItems.insert(WBToolbarConfiguration::kCustomizeToolbarItemIdentifier, customizeItem);

    connect(mContextMenu->addAction(WBLocalizedString("Customize Toolbar...")), &QAction::triggered,
            this, &WBCustomizableToolbar::runCustomizationPalette);
}

WBCustomizableToolbar::~WBCustomizableToolbar()
{
    // The sheet's parent is the window, not the toolbar, so it would not go with the toolbar by
    // itself.
    delete mSheet.data();
    // The views go with their items, also those left out of the toolbar.
    clear();
    qDeleteAll(mViewItems);
}

void WBCustomizableToolbar::setItemView(const QString& identifier, const QString& name,
                                        QWidget* view)
{
    auto* item = new QWidgetAction(this);
    // The action takes ownership of the view, and deleting the action deletes the view.
    item->setDefaultWidget(view);
    mViewItems.insert(identifier, item);
    mNames.insert(identifier, name);
}

void WBCustomizableToolbar::restoreConfiguration()
{
    p_showItems(mConfiguration.load(mDefaults));
}

void WBCustomizableToolbar::setItemIdentifiers(const QStringList& items)
{
    p_showItems(mConfiguration.validItems(items));
    // Saves what p_showItems() really showed, not the list passed in.
    mConfiguration.save(mDefaults, mItems);
}

void WBCustomizableToolbar::p_showItems(const QStringList& items)
{
    // Takes the actions off the toolbar without deleting those it parents; the space items are
    // then deleted, and the view items stay for the next showing.
    clear();
    qDeleteAll(mSpaceItems);
    mSpaceItems.clear();
    mItems.clear();
    for (const QString& identifier : items) {
        if (WBToolbarConfiguration::isSpaceItem(identifier)) {
            mSpaceItems.append(p_addSpaceItem(identifier));
        } else if (QWidgetAction* item = mViewItems.value(identifier)) {
            addAction(item);
        } else {
            // Not recorded either: with a view for "a" but none for "b", the list "a", "b" leaves
            // just "a" in mItems.
            continue;
        }
        mItems.append(identifier);
    }
    emit itemsChanged();
}

QAction* WBCustomizableToolbar::p_addSpaceItem(const QString& identifier)
{
    if (identifier == WBToolbarConfiguration::kSeparatorItemIdentifier)
        return addSeparator();
    auto* space = new QWidget(this);
    if (identifier == WBToolbarConfiguration::kFlexibleSpaceItemIdentifier)
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
        space->setFixedWidth(kSpaceWidth);
    // The returned action owns the spacer widget, so deleting the action on the next showing
    // removes both.
    return addWidget(space);
}

void WBCustomizableToolbar::runCustomizationPalette()
{
    // The sheet deletes itself on closing, which resets this guarded pointer to null, so the next
    // call makes a new one.
    if (mSheet) {
        mSheet->raise();
        return;
    }
    mSheet = new WBToolbarCustomizeSheet(mConfiguration, mNames, mItems, window());
    mSheet->setAttribute(Qt::WA_DeleteOnClose);
    mSheet->setWindowModality(Qt::WindowModal);
    // Each change on the sheet is shown and saved at once, without waiting for it to close.
    connect(mSheet, &WBToolbarCustomizeSheet::itemsChanged, this,
            &WBCustomizableToolbar::setItemIdentifiers);
    mSheet->open();
}

WBToolbarCustomizeSheet* WBCustomizableToolbar::customizeSheet() const
{
    return mSheet;
}

void WBCustomizableToolbar::contextMenuEvent(QContextMenuEvent* event)
{
    mContextMenu->popup(event->globalPos());
    event->accept();
}
