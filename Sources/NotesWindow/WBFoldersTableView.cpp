/*
 * Shows the folder rows and turns clicks, keys, menu entries and drags into calls on the
 * controller, whose selection model it shares. Commands act on the controller's selected folder,
 * so whatever starts one must select the right row first. Menu entries are checked when the menu
 * opens and again when they are chosen. During a drag, each move asks the controller what a drop
 * would do and stores the answer for the drop marker that painting adds; the drop itself works the
 * answer out anew.
 */
#include "WBFoldersTableView.h"

#include "WBFileManager.h"
#include "WBFolder.h"
#include "WBFolderTextFieldCell.h"
#include "WBLocalizedString.h"
#include "WBNotesArrayController.h"
#include "WBResponderChain.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

WBFoldersTableView::WBFoldersTableView(WBFoldersArrayController* controller,
                                       WBFileManager* fileManager, QWidget* parent)
    : WBFirstResponderTableView(parent), mController(controller), mFileManager(fileManager),
      mFolderActionsMenu(std::make_unique<QMenu>(WBLocalizedString("Folder Actions")))
{
    // The order matters: setModel gives the view a selection model of its own, which the
    // controller's then replaces.
    setModel(controller);
    setSelectionModel(controller->selectionModel());
    setItemDelegate(new WBFolderTextFieldCell(this, WBFoldersArrayController::ObjectRole));
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The same height as the cell's size hint; the rows are fixed and do not follow the hint by
    // themselves.
    verticalHeader()->setDefaultSectionSize(18);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // No click or key opens an editor by itself; renaming starts through editSelectedItem.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(false);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // The menu opens from the right-button press in mousePressEvent, so Qt's own context menu
    // event is kept out.
    setContextMenuPolicy(Qt::PreventContextMenu);
    QMenu* menu = mFolderActionsMenu.get();
    WBResponderChain::addItem(menu, WBLocalizedString("Rename"), "editSelectedItem");
    WBResponderChain::addItem(menu, WBLocalizedString("Delete"), "delete");
    WBResponderChain::addItem(menu, WBLocalizedString("Reveal in File Manager"), "revealInFinder");
    connect(menu, &QMenu::triggered, this,
            [this](QAction* item) { performMenuItem(WBResponderChain::selector(item)); });
}

// Defined here, where QMenu is a complete type, which the owning pointer needs to delete the menu.
WBFoldersTableView::~WBFoldersTableView() = default;

// Menus

QMenu* WBFoldersTableView::menuForEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton || event->type() != QEvent::MouseButtonPress)
        return nullptr;
    const int row = rowAt(event->position().toPoint().y());
    if (row < 0)
        return nullptr;
    // The row is selected first because both the checking of the entries and the commands look at
    // the selected folder, not at the pointer.
    mController->setSelectedObject(mController->folderAtRow(row));
    return folderActionsMenu();
}

bool WBFoldersTableView::validateMenuItem(const QString& selector) const
{
    const WBFolder* folder = mController->selectedObject();
    if (!folder || selector == QLatin1String("selectAll"))
        return false;
    // A missing folder can still be removed from the list, but there is nothing to rename or
    // reveal. Otherwise the system folder can be revealed and no more.
    if (folder->isMissing())
        return selector == QLatin1String("delete");
    if (mController->isSystemFolderSelected())
        return selector == QLatin1String("revealInFinder");
    return selector == QLatin1String("editSelectedItem") || selector == QLatin1String("delete") ||
           selector == QLatin1String("revealInFinder");
}

bool WBFoldersTableView::performMenuItem(const QString& selector)
{
    if (selector != QLatin1String("editSelectedItem") && selector != QLatin1String("delete") &&
        selector != QLatin1String("revealInFinder"))
        return false;
    // The result tells whether the selector is one of this list's commands, not whether it ran: a
    // known command that is not allowed now still counts as handled.
    if (!validateMenuItem(selector))
        return true;
    if (selector == QLatin1String("editSelectedItem"))
        editSelectedItem();
    else if (selector == QLatin1String("delete"))
        deleteSelection();
    else
        revealInFinder();
    return true;
}

void WBFoldersTableView::popUpMenu(QMenu* menu, const QPoint& globalPosition)
{
    // The states are set just before each opening, since they depend on the folder selected at
    // that moment.
    for (QAction* item : menu->actions())
        if (!item->isSeparator())
            item->setEnabled(validateMenuItem(WBResponderChain::selector(item)));
    menu->popup(globalPosition);
}

void WBFoldersTableView::showFolderActionsMenu(QWidget* sender)
{
    if (sender)
        popUpMenu(folderActionsMenu(), sender->mapToGlobal(QPoint(0, sender->height())));
}

void WBFoldersTableView::addFolder()
{
    // This relies on add() leaving the new folder selected, so that its name is opened for
    // editing.
    if (mController->add())
        editSelectedItem();
}

void WBFoldersTableView::editSelectedItem()
{
    const WBFolder* folder = mController->selectedObject();
    const int row = mController->rowOfFolder(folder);
    if (row < 0)
        return;
    const QModelIndex index = model()->index(row, 0);
    setCurrentIndex(index);
    // AllEditTriggers makes Qt open the editor even though the view's own triggers are switched
    // off.
    edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

void WBFoldersTableView::deleteSelection()
{
    mController->remove();
}

void WBFoldersTableView::revealInFinder()
{
    const WBFolder* folder = mController->selectedObject();
    if (folder && mFileManager)
        mFileManager->revealPath(folder->path());
}

// Editing

bool WBFoldersTableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const WBFolder* folder = mController->selectedObject();
    // Calls with NoEditTriggers ask for no new editor and go on to the base class. For the others
    // the selected folder decides: a missing folder and the system folder cannot be renamed.
    if (trigger != QAbstractItemView::NoEditTriggers &&
        (!folder || folder->isMissing() || mController->isSystemFolderSelected()))
        return false;
    return WBFirstResponderTableView::edit(index, trigger, event);
}

void WBFoldersTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint)
{
    // Ending an edit never moves editing to another row; the list keeps the focus.
    WBFirstResponderTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    setFocus(Qt::OtherFocusReason);
}

void WBFoldersTableView::keyPressEvent(QKeyEvent* event)
{
    // The space bar belongs to the window: it plays or pauses.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    // While a name is being edited the key goes to the base class instead of starting another
    // edit.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != QAbstractItemView::EditingState) {
        editSelectedItem();
        return;
    }
    WBFirstResponderTableView::keyPressEvent(event);
}

void WBFoldersTableView::mousePressEvent(QMouseEvent* event)
{
    // A right press does not reach the base class, so its click handling cannot alter the
    // selection that menuForEvent makes.
    if (event->button() == Qt::RightButton) {
        if (QMenu* menu = menuForEvent(event))
            popUpMenu(menu, event->globalPosition().toPoint());
        return;
    }
    WBFirstResponderTableView::mousePressEvent(event);
}

// Dragging

QPixmap WBFoldersTableView::p_dragImageForRow(int row) const
{
    const QModelIndex index = model()->index(row, 0);
    const QRect rect = visualRect(index);
    // The pixmap has device pixels while drawing stays in logical units: a row of 200 by 18 at a
    // ratio of 2 needs 400 by 36.
    QPixmap picture(rect.size() * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = rect;
    option.state |= QStyle::State_Selected;
    // The cell finds its row by its frame in the table: draw it there, then take it out.
    painter.translate(-rect.topLeft());
    itemDelegateForIndex(index)->paint(&painter, option, index);
    return picture;
}

void WBFoldersTableView::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    QMimeData* data = model()->mimeData(rows);
    // The model gives no data when nothing is selected or the system folder is among the rows;
    // then no drag starts.
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    int row = -1;
    // The selected rows come in no promised order, so the topmost is searched for; its picture
    // stands for the whole drag.
    for (const QModelIndex& index : rows)
        if (row < 0 || index.row() < row)
            row = index.row();
    drag->setPixmap(p_dragImageForRow(row));
    drag->exec(supportedActions, Qt::MoveAction);
}

int WBFoldersTableView::p_proposedRow(const QPoint& position, const QMimeData* data) const
{
    const int row = rowAt(position.y());
    const int count = model()->rowCount();
    // Notes land on a row, so the row under the pointer is meant, or -1 below the last one, which
    // validateDrop refuses.
    if (data->hasFormat(WBNotesArrayController::kWBWLNoteMovedRowsType))
        return row;
    // Folders go into the gap nearest to the pointer.
    if (row < 0)
        return position.y() < 0 ? 0 : count;
    const QRect rect = visualRect(model()->index(row, 0));
    // The upper half of a row means the gap above it, the lower half the one below: for row 2
    // spanning 36 to 53 the centre is 44, so y = 40 gives 2 and y = 50 gives 3.
    return position.y() < rect.center().y() ? row : row + 1;
}

void WBFoldersTableView::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag the list may take somewhere is followed (an ignored enter gets no moves); each
    // move then says whether the row under the pointer takes it.
    const QMimeData* data = event->mimeData();
    if (!data->hasFormat(WBNotesArrayController::kWBWLNoteMovedRowsType) &&
        !data->hasFormat(WBFoldersArrayController::kWBWLFolderMovedRowsType)) {
        event->ignore();
        return;
    }
    dragMoveEvent(event);
    // Accepting must come after dragMoveEvent, which ignores the event when the row under the
    // pointer refuses the drag.
    event->acceptProposedAction();
}

void WBFoldersTableView::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint position = event->position().toPoint();
    // Kept for paintEvent, which draws the marker from it; the viewport is therefore updated after
    // each change.
    mDrop =
        mController->validateDrop(event->mimeData(), p_proposedRow(position, event->mimeData()));
    if (mDrop.operation == WBFoldersArrayController::DropOperation::None) {
        event->ignore();
    } else {
        // Notes come from the note list as copies for other programs; here they move.
        event->setDropAction(event->proposedAction());
        event->accept();
    }
    viewport()->update();
}

void WBFoldersTableView::dragLeaveEvent(QDragLeaveEvent* event)
{
    mDrop = {};
    viewport()->update();
    event->accept();
}

void WBFoldersTableView::dropEvent(QDropEvent* event)
{
    // Worked out from the drop position itself rather than taken from the last move.
    const WBFoldersArrayController::Drop drop = mController->validateDrop(
        event->mimeData(), p_proposedRow(event->position().toPoint(), event->mimeData()));
    // Cleared before the drop is performed, so the marker goes away whether or not the drop
    // succeeds.
    mDrop = {};
    viewport()->update();
    if (drop.operation != WBFoldersArrayController::DropOperation::None &&
        mController->acceptDrop(event->mimeData(), drop)) {
        event->setDropAction(event->proposedAction());
        event->accept();
    } else {
        event->ignore();
    }
}

void WBFoldersTableView::paintEvent(QPaintEvent* event)
{
    // The rows are painted first, so that the marker lies on top of them.
    WBFirstResponderTableView::paintEvent(event);
    if (mDrop.operation == WBFoldersArrayController::DropOperation::None)
        return;
    QPainter painter(viewport());
    const QColor accent = palette().color(QPalette::Highlight);
    painter.setPen(QPen(accent, 2));
    painter.setBrush(Qt::NoBrush);
    const int count = model()->rowCount();
    if (mDrop.operation == WBFoldersArrayController::DropOperation::MoveOnRow) {
        // Drawn a little inside the row, so that the pen, 2 wide, is not cut off at its edges.
        painter.drawRoundedRect(visualRect(model()->index(mDrop.row, 0)).adjusted(1, 1, -2, -2), 4,
                                4);
        return;
    }
    // A gap is marked at the top of the row below it; past the last row there is none, so the line
    // goes just under the last one. With four rows of 18 from the top, that is 71 + 1 = 72.
    const int y = mDrop.row < count ? visualRect(model()->index(mDrop.row, 0)).top()
                                    : visualRect(model()->index(count - 1, 0)).bottom() + 1;
    painter.drawLine(4, y, viewport()->width() - 4, y);
}
