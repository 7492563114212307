#pragma once

#include <QPointer>
#include <QTableView>

#include <memory>

class QAction;
class QMenu;
class QTimer;
class WBActiveActionsController;
class WBFileManager;
class WBFoldersArrayController;
class WBNotesArrayController;
class WBNotesPlayback;

// The note list's table: a click on the selected row renames it after the double-click
// interval, a double click plays, a right click gives the note menu with the actions; notes
// are dragged out (copies for other programs), and an empty list without a folder says so.
class WBNotesTableView : public QTableView
{
    Q_OBJECT

public:
    // The note menu offers the active actions of actions (none: no action items).
    WBNotesTableView(WBNotesArrayController* controller, WBNotesPlayback* playback,
                     WBActiveActionsController* actions, WBFileManager* fileManager,
                     QWidget* parent = nullptr);
    ~WBNotesTableView() override;

    WBNotesArrayController* controller() const { return mController; }
    // The folder list, whose selection the empty-state text looks at.
    void setFoldersController(WBFoldersArrayController* folders) { oFoldersController = folders; }

    // The note menu: Play, Rename, Delete, Reveal, then the active actions except Save as Note,
    // as they were when the table was made. Its items carry the selector the table performs.
    QMenu* noteActionsMenu() const { return mNoteActionsMenu.get(); }
    // The menu a mouse-down gives: only a right mouse-down; with fewer than two notes selected
    // the row under the pointer is selected alone (none: no menu).
    QMenu* menuForEvent(QMouseEvent* event);
    // Whether a menu item (its selector; an action item is an item of the note menu) can be
    // used now.
    bool validateMenuItem(const QString& selector, const QAction* item = nullptr) const;
    // Performs a menu item's selector; false when it is not the table's.
    bool performMenuItem(const QString& selector, QAction* item = nullptr);

    void playSelectedNote();
    void editSelectedItem();
    void deleteSelection(); // delete:
    void revealInFinder();
    void performActionWithMenuItem(QAction* item);

    // A click-to-rename is waiting for the double-click interval.
    bool isRenamePending() const { return mTimer != nullptr; }
    // The double-click interval in seconds: the desktop's, 0.5 when it gives none.
    static double doubleClickInterval();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void p_makeNoteActionsMenu();
    void p_delayedAction(const QPoint& position);
    void p_cancelRename();

    WBNotesArrayController* mController;
    WBNotesPlayback* mPlayback;
    QPointer<WBActiveActionsController> mActions;
    QPointer<WBFileManager> mFileManager;
    std::unique_ptr<QMenu> mNoteActionsMenu;
    QPointer<WBFoldersArrayController> oFoldersController;
    QTimer* mTimer = nullptr;
    bool mDragged = false;
    bool mDoubleClicked = false;
    int mClickedRow = -1;
    int mRowSelectedBefore = -1;
};
