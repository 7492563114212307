/*
 * Paints a folder row in layers: the style's background, the badge, the icon and last the name.
 * The folder is looked up from the row's frame rather than from the index, so callers must pass
 * the frame the row really has in the table. Painting and the placing of the rename editor both go
 * through the same rectangle computation, which keeps the editor over the name and clear of the
 * badge. The badge cell is shared scratch state, filled anew for each row that has a badge.
 */
#include "WBFolderTextFieldCell.h"

#include "WBFolder.h"
#include "WBImageCache.h"
#include "WBReadableColors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

namespace {
constexpr int kIconWidth = 18;
constexpr int kRightInset = 5;
constexpr int kRowHeight = 18;
} // namespace

WBFolderTextFieldCell::WBFolderTextFieldCell(QAbstractItemView* controlView, int objectRole)
    : WBTextFieldCell(controlView, objectRole)
{
}

WBFolder* WBFolderTextFieldCell::p_folderAt(const QRect& cellFrame) const
{
    // The cast gives null when the row holds no object or one that is not a folder; the callers
    // check for that.
    return dynamic_cast<WBFolder*>(
        objectAtCellFrameInView(cellFrame, controlView()).value<WBStoreObject*>());
}

QString WBFolderTextFieldCell::noteCountStringFromRect(const QRect& cellFrame) const
{
    const WBFolder* folder = p_folderAt(cellFrame);
    if (!folder || !folder->isSystemFolder())
        return QString();
    const int count = folder->undeletedNoteCount();
    return count > 0 ? QString::number(count) : QString();
}

WBFolderTextFieldCell::Rects WBFolderTextFieldCell::recalculateRects(const QRect& cellFrame,
                                                                     const QString& badge) const
{
    QRect frame = cellFrame;
    const int tableWidth = controlView() ? controlView()->viewport()->width() : cellFrame.right();
    // The row is measured against the viewport, not the cell. With a viewport 200 wide and x = 0
    // the frame is 195 wide and the name starts at 18 with a width of 177; a badge of 27 then
    // takes 168 to 194 and leaves the name 150.
    frame.setWidth(tableWidth - frame.x() - kRightInset);
    Rects rects;
    rects.icon = QRect(frame.x(), frame.y(), kIconWidth, frame.height());
    rects.name =
        QRect(frame.x() + kIconWidth, frame.y(), frame.width() - kIconWidth, frame.height());
    if (!badge.isEmpty()) {
        // The width depends on the text, so the text must be set before measuring; this is why the
        // badge cell is mutable.
        mFolderCountCell.setText(badge);
        const int width = int(mFolderCountCell.widthForText());
        rects.noteCount =
            QRect(rects.name.right() + 1 - width, rects.name.y(), width, rects.name.height());
        rects.name.setWidth(rects.name.width() - width);
    }
    return rects;
}

void WBFolderTextFieldCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The row's selection and background, as the list draws them.
    QStyleOptionViewItem background = opt;
    // Only this copy loses its text and icon; opt keeps them for drawing the name at the end.
    background.text.clear();
    background.icon = QIcon();
    const QWidget* widget = controlView();
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

    const QString badge = noteCountStringFromRect(option.rect);
    const Rects rects = recalculateRects(option.rect, badge);
    const WBFolder* folder = p_folderAt(option.rect);
    if (!badge.isEmpty()) {
        const bool highlighted = opt.state & QStyle::State_Selected;
        mFolderCountCell.setText(badge);
        // On the selection: the pill half seen through while the list is active, and the
        // count in the selection's colour; elsewhere a half seen-through pill, the count white.
        const QImage pill = WBImageCache::image(highlighted ? QStringLiteral("folderCount_h")
                                                            : QStringLiteral("folderCount_n"));
        const float alpha = highlighted && !active() ? 1.0f : 0.5f;
        const QColor under = opt.palette.color(highlighted ? QPalette::Highlight : QPalette::Base);
        // The pill's middle pixel stands for its whole face when the count's colour is chosen;
        // without a picture the colour beneath is used.
        QColor face = pill.isNull() ? under : pill.pixelColor(pill.width() / 2, pill.height() / 2);
        face.setAlphaF(alpha);
        const QColor shown = WBReadableColors::seenOn(face, under);
        mFolderCountCell.setBackgroundImage(pill);
        // The pill is shaded: the count keeps its contrast all over it.
        mFolderCountCell.setTextColor(WBReadableColors::textOn(
            highlighted ? under : QColor(Qt::white), shown, WBReadableColors::kSelectionContrast));
        mFolderCountCell.setAlpha(alpha);
        mFolderCountCell.drawWithFrame(*painter, rects.noteCount);
    }
    if (folder) {
        const QImage image = WBImageCache::image(folder->folderImage());
        if (!image.isNull()) {
            // One pixel is left free on each side, so an 18 by 18 cell gives a 16 by 16 icon.
            const QRect icon = rects.icon.adjusted(1, 1, -1, -1);
            painter->drawImage(QRectF(icon), image, QRectF(image.rect()));
        }
    }
    drawInteriorWithFrame(painter, opt, index, rects.name.adjusted(2, 0, 0, 0));
}

QSize WBFolderTextFieldCell::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    return QSize(WBTextFieldCell::sizeHint(option, index).width(), kRowHeight);
}

void WBFolderTextFieldCell::updateEditorGeometry(QWidget* editor,
                                                 const QStyleOptionViewItem& option,
                                                 const QModelIndex&) const
{
    const Rects rects = recalculateRects(option.rect, noteCountStringFromRect(option.rect));
    // The two steps together keep the top edge and take two pixels off the height: a row at y = 18
    // with height 18 gets an editor at 18 with height 16.
    editor->setGeometry(rects.name.adjusted(0, 1, 0, -1).translated(0, -1));
}
