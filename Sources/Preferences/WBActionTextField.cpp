#include "WBActionTextField.h"

#include "WBAllActionsController.h"
#include "WBReadableColors.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>

namespace {
constexpr int kIconSlice = 32;
constexpr int kNameHeight = 19;
} // namespace

WBActionTextField::Rects WBActionTextField::recalculateRects(const QRect& frame)
{
    Rects rects;
    // The icon slice is centred in the row's height.
    rects.icon = QRect(frame.left() + 2, frame.top() + (frame.height() - kIconSlice) / 2,
                       kIconSlice, kIconSlice);
    const QRect rest(frame.left() + 2 + kIconSlice, frame.top(), frame.width() - kIconSlice - 2,
                     frame.height());
    const int top = rest.top() + (rest.height() - 2 * kNameHeight + 2) / 2;
    rects.name = QRect(rest.left() + 4, top + 1, rest.width() - 8, kNameHeight - 1);
    rects.path = QRect(rest.left() + 4, top + kNameHeight - 2, rest.width() - 8, kNameHeight);
    return rects;
}

void WBActionTextField::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The row's background and selection, as the style draws them, without the focus frame it
    // would put around the (empty) text beside the icon: the selected row shows where the
    // list is.
    opt.text.clear();
    opt.icon = QIcon();
    opt.state &= ~QStyle::State_HasFocus;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const Rects rects = recalculateRects(option.rect);
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull())
        icon.paint(painter, rects.icon);

    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette::ColorGroup group =
        option.state.testFlag(QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled;
    painter->save();
    painter->setFont(option.font);
    painter->setPen(
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const QString name = index.data(Qt::DisplayRole).toString();
    painter->drawText(rects.name, Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(name, Qt::ElideRight, rects.name.width()));

    QFont small = option.font;
    small.setPointSizeF(small.pointSizeF() > 0 ? small.pointSizeF() * 0.85 : 9.0);
    painter->setFont(small);
    // On the selection the second line is as readable as the name; elsewhere it is a grey
    // that text can still be read in on the row.
    const QColor row = option.palette.color(
        group, opt.features.testFlag(QStyleOptionViewItem::Alternate) ? QPalette::AlternateBase
                                                                      : QPalette::Base);
    painter->setPen(selected ? option.palette.color(group, QPalette::HighlightedText)
                             : WBReadableColors::textOn(QColor::fromRgbF(0.6f, 0.6f, 0.6f), row));
    const QString second = index.data(WBAllActionsController::SecondLineRole).toString();
    painter->drawText(rects.path, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(small).elidedText(second, Qt::ElideRight, rects.path.width()));
    painter->restore();
}

QSize WBActionTextField::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(kRowHeight);
    return size;
}
