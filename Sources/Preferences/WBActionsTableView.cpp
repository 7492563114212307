/*
 * Shows the actions list and lets its rows be reordered by dragging within the list. A drag begins
 * in startDrag, which has the model pack the selected row and adds a picture of it. The three drag
 * and drop handlers pass an event on to QTableView only when this same view is its source;
 * QTableView then gives the drop to the model, which does the moving.
 */
#include "WBActionsTableView.h"

#include "WBActionTextField.h"
#include "WBReadableColors.h"

#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QStyledItemDelegate>

namespace {

// The cells as the style draws them, without the focus frame it puts around a cell's text:
// beside the check box of the first column that frame stood as a stray sliver. The selected
// row shows where the list is.
class WBNoFocusFrameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // The option comes in as const, so the focus bit is cleared on a copy; the other state
        // bits, selection among them, reach the base class unchanged.
        QStyleOptionViewItem unfocused = option;
        unfocused.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, unfocused, index);
    }
};

} // namespace

WBActionsTableView::WBActionsTableView(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new WBNoFocusFrameDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // With overwriting off, a drop can land between two rows and counts as an insertion instead of
    // replacing the cell under it.
    setDragDropOverwriteMode(false);
    setDefaultDropAction(Qt::MoveAction);
    setShowGrid(false);
    WBReadableColors::makeSelectionReadable(this);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(WBActionTextField::kRowHeight);
    horizontalHeader()->setHighlightSections(false);
}

QPixmap WBActionsTableView::dragImageForRow(int row) const
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return QPixmap();
    // The null rectangle grows to the union of the row's cells, so the picture spans the columns.
    // visualRect answers in viewport coordinates, the ones grab expects here.
    QRect rect;
    for (int column = 0; column < model()->columnCount(); ++column)
        rect |= visualRect(model()->index(row, column));
    return viewport()->grab(rect);
}

void WBActionsTableView::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndexList rows =
        selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty() || !model())
        return;
    // Null means the model has nothing to carry, and no drag starts. Otherwise setMimeData below
    // hands the data's ownership to the drag.
    QMimeData* data = model()->mimeData(rows);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QPixmap image = dragImageForRow(rows.first().row());
    drag->setPixmap(image);
    // The pointer's offset from the row's first cell: a pointer at (50, 70) over a cell starting
    // at (0, 60) gives (50, 10).
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) -
                     visualRect(rows.first()).topLeft());
    // The rows are moved by the model itself; nothing is removed afterwards.
    drag->exec(supportedActions & Qt::MoveAction, Qt::MoveAction);
}

void WBActionsTableView::dragEnterEvent(QDragEnterEvent* event)
{
    // The source is null for a drag from another program, so that is refused along with drags from
    // other widgets.
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTableView::dragEnterEvent(event);
}

void WBActionsTableView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTableView::dragMoveEvent(event);
}

void WBActionsTableView::dropEvent(QDropEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTableView::dropEvent(event);
}
