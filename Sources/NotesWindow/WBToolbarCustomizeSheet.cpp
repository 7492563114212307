/*
 * Lets the user edit a toolbar's items in a dialog with the allowed items on one side and the
 * chosen ones on the other. mItems is the truth and the right-hand list a picture of it: buttons
 * build a changed copy and hand it to p_setItems, which rebuilds the list, refreshes the buttons
 * and emits itemsChanged. A drag works the other way round, changing the list first and then being
 * read back. Changes are announced as they happen, so Done merely closes the sheet.
 */
#include "WBToolbarCustomizeSheet.h"

#include "WBLocalizedString.h"
#include "WBReadableColors.h"

#include <QAbstractItemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QListWidgetItem* listItem(const QString& identifier, const QHash<QString, QString>& names)
{
    // An identifier without a name is shown as it is. The other methods read the identifier from
    // the user role, never from the visible text.
    auto* item = new QListWidgetItem(names.value(identifier, identifier));
    item->setData(Qt::UserRole, identifier);
    return item;
}

} // namespace

WBToolbarCustomizeSheet::WBToolbarCustomizeSheet(const WBToolbarConfiguration& configuration,
                                                 const QHash<QString, QString>& names,
                                                 const QStringList& items, QWidget* parent)
    : QDialog(parent), mConfiguration(configuration), mNames(names),
      mAllowedList(new QListWidget(this)), mItemsList(new QListWidget(this)),
      mAddButton(new QPushButton(WBLocalizedString("Add"), this)),
      mRemoveButton(new QPushButton(WBLocalizedString("Remove"), this)),
      mMoveUpButton(new QPushButton(WBLocalizedString("Move Up"), this)),
      mMoveDownButton(new QPushButton(WBLocalizedString("Move Down"), this)),
      mDefaultSetButton(new QPushButton(WBLocalizedString("Use Default Set"), this)),
      mDoneButton(new QPushButton(WBLocalizedString("Done"), this))
{
    setObjectName(QStringLiteral("customizeToolbarSheet"));
    setWindowTitle(WBLocalizedString("Customize Toolbar"));
    WBReadableColors::makeSelectionReadable(this);
    for (const QString& identifier : mConfiguration.allowedItems())
        mAllowedList->addItem(listItem(identifier, mNames));
    mItemsList->setDragDropMode(QAbstractItemView::InternalMove);
    mItemsList->setDefaultDropAction(Qt::MoveAction);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        WBLocalizedString("Choose the items of the toolbar and drag them into order."), this));
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(WBLocalizedString("Available items:"), this), 0, 0);
    lists->addWidget(new QLabel(WBLocalizedString("Toolbar items:"), this), 0, 2);
    lists->addWidget(mAllowedList, 1, 0);
    auto* middle = new QVBoxLayout;
    for (QPushButton* button : {mAddButton, mRemoveButton, mMoveUpButton, mMoveDownButton})
        middle->addWidget(button);
    middle->addStretch(1);
    lists->addLayout(middle, 1, 1);
    lists->addWidget(mItemsList, 1, 2);
    layout->addLayout(lists);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(mDefaultSetButton);
    bottom->addStretch(1);
    bottom->addWidget(mDoneButton);
    layout->addLayout(bottom);
    mDoneButton->setDefault(true);

    connect(mAddButton, &QPushButton::clicked, this, &WBToolbarCustomizeSheet::p_addSelected);
    connect(mAllowedList, &QListWidget::itemDoubleClicked, this,
            &WBToolbarCustomizeSheet::p_addSelected);
    connect(mRemoveButton, &QPushButton::clicked, this, &WBToolbarCustomizeSheet::p_removeSelected);
    connect(mMoveUpButton, &QPushButton::clicked, this, [this] { p_moveSelected(-1); });
    connect(mMoveDownButton, &QPushButton::clicked, this, [this] { p_moveSelected(1); });
    connect(mDefaultSetButton, &QPushButton::clicked, this,
            [this] { p_setItems(mConfiguration.defaultItems(), -1); });
    connect(mDoneButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(mAllowedList, &QListWidget::currentRowChanged, this,
            &WBToolbarCustomizeSheet::p_updateButtons);
    connect(mItemsList, &QListWidget::currentRowChanged, this,
            &WBToolbarCustomizeSheet::p_updateButtons);
    // A click makes its row current before it selects it: the buttons follow the selection too.
    connect(mItemsList, &QListWidget::itemSelectionChanged, this,
            &WBToolbarCustomizeSheet::p_updateButtons);
    // A drag within the list has moved its rows once the drop is over.
    const auto reordered = [this] {
        // A drop can reach the model as an insertion followed by a removal, with the row present
        // twice in between. Waiting for the next event pass lets both finish; further calls from
        // the same drop then find nothing changed. With the sheet as context, a pending call is
        // dropped if the sheet goes first.
        if (!mRebuilding)
            QTimer::singleShot(0, this, &WBToolbarCustomizeSheet::p_itemsListReordered);
    };
    QAbstractItemModel* model = mItemsList->model();
    connect(model, &QAbstractItemModel::rowsMoved, this, reordered);
    connect(model, &QAbstractItemModel::rowsInserted, this, reordered);
    connect(model, &QAbstractItemModel::rowsRemoved, this, reordered);

    // Setting mItems beforehand makes p_setItems see no change, so opening the sheet emits
    // nothing.
    mItems = mConfiguration.validItems(items);
    p_setItems(mItems, -1);
}

int WBToolbarCustomizeSheet::p_selectedRow() const
{
    const QListWidgetItem* item = mItemsList->currentItem();
    // The current row can lack a selection, and then counts as none: -1.
    return item && item->isSelected() ? mItemsList->row(item) : -1;
}

void WBToolbarCustomizeSheet::p_setItems(const QStringList& items, int selectedRow)
{
    // Has to be compared before mItems takes the new list.
    const bool changed = items != mItems;
    mItems = items;
    // The blocker silences the list widget but not its model, whose row signals would otherwise
    // schedule a reorder; the flag covers those.
    mRebuilding = true;
    {
        const QSignalBlocker blocker(mItemsList);
        mItemsList->clear();
        for (const QString& identifier : mItems)
            mItemsList->addItem(listItem(identifier, mNames));
        if (selectedRow >= 0 && selectedRow < mItemsList->count())
            mItemsList->setCurrentRow(selectedRow);
    }
    mRebuilding = false;
    // Needed here because the selection signals that normally call it were blocked during the
    // rebuild.
    p_updateButtons();
    // Emitted last, when list, buttons and mItems agree, so a receiver sees the finished state.
    if (changed)
        emit itemsChanged(mItems);
}

void WBToolbarCustomizeSheet::p_addSelected()
{
    const QListWidgetItem* chosen = mAllowedList->currentItem();
    if (!chosen)
        return;
    const QString identifier = chosen->data(Qt::UserRole).toString();
    // A double click arrives here without passing the Add button, so its enabled state is not
    // relied on.
    if (!mConfiguration.canAdd(mItems, identifier))
        return;
    // The new item goes after the selected one, else at the end.
    const int selected = p_selectedRow();
    // With row 1 selected the new item lands in row 2 and becomes the selection, so items added in
    // turn follow one another.
    const int row = selected >= 0 ? selected + 1 : int(mItems.size());
    QStringList items = mItems;
    items.insert(row, identifier);
    p_setItems(items, row);
}

void WBToolbarCustomizeSheet::p_removeSelected()
{
    const int row = p_selectedRow();
    if (row < 0)
        return;
    QStringList items = mItems;
    items.removeAt(row);
    // The selection stays at the same row, or moves to the new last one: removing row 2 of three
    // selects row 1, and removing the sole item gives -1, no selection.
    p_setItems(items, std::min(row, int(items.size()) - 1));
}

void WBToolbarCustomizeSheet::p_moveSelected(int offset)
{
    const int row = p_selectedRow();
    const int target = row + offset;
    // The row needs its own check: with nothing selected, moving down would give -1 + 1 = 0, which
    // looks like a proper target.
    if (row < 0 || target < 0 || target >= mItems.size())
        return;
    QStringList items = mItems;
    items.move(row, target);
    p_setItems(items, target);
}

void WBToolbarCustomizeSheet::p_itemsListReordered()
{
    QStringList items;
    for (int row = 0; row < mItemsList->count(); ++row)
        items.append(mItemsList->item(row)->data(Qt::UserRole).toString());
    // If the rules strike out what the drag added, the result may equal mItems again: the list is
    // then rebuilt to match, but itemsChanged is not emitted. The current row is passed on because
    // the rebuild clears it.
    if (items != mItems)
        p_setItems(mConfiguration.validItems(items), mItemsList->currentRow());
}

void WBToolbarCustomizeSheet::p_updateButtons()
{
    for (int row = 0; row < mAllowedList->count(); ++row) {
        QListWidgetItem* item = mAllowedList->item(row);
        // An item that cannot be added is disabled, also while it is the chosen one: the
        // list draws it so rather than as a selection.
        const bool addable = mConfiguration.canAdd(mItems, item->data(Qt::UserRole).toString());
        item->setFlags(addable ? item->flags() | Qt::ItemIsEnabled
                               : item->flags() & ~Qt::ItemIsEnabled);
        if (!addable)
            item->setSelected(false);
    }
    const QListWidgetItem* chosen = mAllowedList->currentItem();
    // Deselecting a row leaves it current, so the chosen item may be a disabled one and is tested
    // again. Once it is removed from the toolbar, Add works for it without another click.
    mAddButton->setEnabled(chosen &&
                           mConfiguration.canAdd(mItems, chosen->data(Qt::UserRole).toString()));
    const int row = p_selectedRow();
    mRemoveButton->setEnabled(row >= 0);
    mMoveUpButton->setEnabled(row > 0);
    // In a list of three, row 2 fails because 2 + 1 is not below 3.
    mMoveDownButton->setEnabled(row >= 0 && row + 1 < mItems.size());
    mDefaultSetButton->setEnabled(mItems != mConfiguration.defaultItems());
}
