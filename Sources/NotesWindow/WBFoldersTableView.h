#pragma once

#include "WBFirstResponderTableView.h"
#include "WBFoldersArrayController.h"

#include <QPointer>

#include <memory>

class QMenu;
class WBFileManager;

// The folder list's table: one column of folder rows, adding a folder ready for its name,
// renaming in place (Return, or the menu), the folder menu on a right click or under a button,
// deleting, showing a folder in the file manager, dragging folders to reorder them and taking
// notes dropped on a folder.
class WBFoldersTableView : public WBFirstResponderTableView
{
    Q_OBJECT

public:
    WBFoldersTableView(WBFoldersArrayController* controller, WBFileManager* fileManager,
                       QWidget* parent = nullptr);
    ~WBFoldersTableView() override;

    WBFoldersArrayController* controller() const { return mController; }

    // Rename, Delete, Reveal: items carrying the selector the table performs.
    QMenu* folderActionsMenu() const { return mFolderActionsMenu.get(); }
    // The menu a mouse-down gives: only a right mouse-down on a row, which it selects alone.
    QMenu* menuForEvent(QMouseEvent* event);
    // Whether a menu item with the selector can be used now.
    bool validateMenuItem(const QString& selector) const;
    // Performs a menu item's selector; false when it is not the table's.
    bool performMenuItem(const QString& selector);
    // Validates the menu's items and pops it up at the point.
    void popUpMenu(QMenu* menu, const QPoint& globalPosition);
    // Pops the folder menu up under the sender.
    void showFolderActionsMenu(QWidget* sender);

    void addFolder();
    void editSelectedItem();
    void deleteSelection(); // delete:
    void revealInFinder();

    // The drop the table shows while a drag is over it.
    WBFoldersArrayController::Drop currentDrop() const { return mDrop; }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int p_proposedRow(const QPoint& position, const QMimeData* data) const;
    QPixmap p_dragImageForRow(int row) const;

    WBFoldersArrayController* mController;
    QPointer<WBFileManager> mFileManager;
    std::unique_ptr<QMenu> mFolderActionsMenu;
    WBFoldersArrayController::Drop mDrop;
};
