/*
 * Draws the button in two passes, bevel then label, so that its own focus ring can go between
 * them. The focus state is removed from both style options; otherwise the style could add a ring
 * of its own.
 */
#include "WBSquareButtonCell.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

void WBSquareButtonCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawBezelWithFrame(painter, rect());
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~QStyle::State_HasFocus;
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, this);
}

void WBSquareButtonCell::drawBezelWithFrame(QPainter& painter, const QRect& frame)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = frame;
    option.state &= ~QStyle::State_HasFocus;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    if (!hasFocus())
        return;
    // Saved because paintEvent() draws the label with the same painter afterwards.
    painter.save();
    QStyleOptionFocusRect ring;
    ring.initFrom(this);
    // A frame of 80 by 24 gets a ring of 76 by 22.
    ring.rect = frame.adjusted(2, 1, -2, -1);
    ring.backgroundColor = palette().color(QPalette::Button);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &ring, &painter, this);
    painter.restore();
}
