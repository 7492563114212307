#pragma once

#include "WBToolbarConfiguration.h"

#include <QDialog>
#include <QHash>

class QListWidget;
class QPushButton;

// The sheet on which the user chooses a toolbar's items and their order: the items the toolbar
// allows on one side, those it shows on the other, reordered by dragging or with Move Up and
// Move Down. Every change is announced at once.
class WBToolbarCustomizeSheet : public QDialog
{
    Q_OBJECT

public:
    // The names the items go by on the sheet, by identifier.
    WBToolbarCustomizeSheet(const WBToolbarConfiguration& configuration,
                            const QHash<QString, QString>& names, const QStringList& items,
                            QWidget* parent = nullptr);

    QStringList items() const { return mItems; }

    // The parts of the sheet.
    QListWidget* allowedList() const { return mAllowedList; }
    QListWidget* itemsList() const { return mItemsList; }
    QPushButton* addButton() const { return mAddButton; }
    QPushButton* removeButton() const { return mRemoveButton; }
    QPushButton* moveUpButton() const { return mMoveUpButton; }
    QPushButton* moveDownButton() const { return mMoveDownButton; }
    QPushButton* defaultSetButton() const { return mDefaultSetButton; }
    QPushButton* doneButton() const { return mDoneButton; }

signals:
    void itemsChanged(const QStringList& items);

private:
    void p_setItems(const QStringList& items, int selectedRow);
    void p_addSelected();
    void p_removeSelected();
    void p_moveSelected(int offset);
    void p_itemsListReordered();
    void p_updateButtons();
    int p_selectedRow() const;

    const WBToolbarConfiguration mConfiguration;
    const QHash<QString, QString> mNames;
    QStringList mItems;
    QListWidget* mAllowedList;
    QListWidget* mItemsList;
    QPushButton* mAddButton;
    QPushButton* mRemoveButton;
    QPushButton* mMoveUpButton;
    QPushButton* mMoveDownButton;
    QPushButton* mDefaultSetButton;
    QPushButton* mDoneButton;
    bool mRebuilding = false;
};
