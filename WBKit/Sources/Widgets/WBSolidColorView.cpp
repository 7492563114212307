/*
 * Setting a colour schedules a repaint, which fills just the exposed rectangle; Qt clears no
 * background beforehand.
 */
#include "WBSolidColorView.h"

#include <QPaintEvent>
#include <QPainter>

WBSolidColorView::WBSolidColorView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WBSolidColorView::setColor(const QColor& color)
{
    mColor = color;
    update();
}

void WBSolidColorView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), mColor);
}
