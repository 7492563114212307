#pragma once

#include <QRect>
#include <QStyledItemDelegate>

// A row of the actions list: the action's icon in a 32-pixel slice at the left, its name on a
// first line, and below it a second line in grey (in the name's colour on a selected row):
// "Built-in", the script's file name, or "File missing".
class WBActionTextField : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    struct Rects
    {
        QRect icon;
        QRect name;
        QRect path;
    };
    // The parts of a row's frame.
    static Rects recalculateRects(const QRect& frame);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static constexpr int kRowHeight = 40;
};
