/*
 * Paints a grey gradient behind whatever part needs redrawing and pulls the keyboard focus to
 * itself on a mouse press.
 */
#include "WBWhiteView.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

WBWhiteView::WBWhiteView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

void WBWhiteView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Spans the whole height, not the exposed rectangle, so partial repaints match.
    QLinearGradient gradient(0, height(), 0, 0);
    gradient.setColorAt(0, QColor::fromRgbF(0.85f, 0.85f, 0.85f));
    gradient.setColorAt(1, QColor::fromRgbF(0.95f, 0.95f, 0.95f));
    painter.fillRect(event->rect(), gradient);
}

void WBWhiteView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}
