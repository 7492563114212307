/*
 * Fills the whole widget with a two-colour gradient that is rebuilt on each paint from the stored
 * colours and direction, so the setters only store and schedule a repaint.
 */
#include "WBGradientView.h"

#include <QLinearGradient>
#include <QPainter>

WBGradientView::WBGradientView(QWidget* parent)
    : QWidget(parent), mStartColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f)),
      mEndColor(QColor::fromRgbF(0.55f, 0.55f, 0.55f, 1.0f))
{
    // Qt no longer clears the background first, so paintEvent() has to cover every pixel, as its
    // fill of the full rectangle does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WBGradientView::setStartColor(const QColor& color)
{
    mStartColor = color;
    update();
}

void WBGradientView::setEndColor(const QColor& color)
{
    mEndColor = color;
    update();
}

void WBGradientView::setDirection(int direction)
{
    mDirection = direction;
    update();
}

void WBGradientView::paintEvent(QPaintEvent*)
{
    const QRectF bounds(rect());
    // -90 degrees runs down from the top edge; 90 degrees up from the bottom edge.
    QLinearGradient gradient = mDirection == 0
                                   ? QLinearGradient(bounds.topLeft(), bounds.bottomLeft())
                                   : QLinearGradient(bounds.bottomLeft(), bounds.topLeft());
    gradient.setColorAt(0.0, mStartColor);
    gradient.setColorAt(1.0, mEndColor);
    QPainter painter(this);
    painter.fillRect(bounds, gradient);
}
