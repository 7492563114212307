/*
 * Draws a time slider from two cached images and seeks during the drag. The base class keeps the
 * value and handles the mouse; trackRect() and knobThickness() feed its knob geometry, so drawing
 * and dragging agree.
 */
#include "WBMovieSliderCell.h"

#include "WBImageCache.h"
#include "WBTimeSliderCellDelegate.h"

#include <QPainter>

WBMovieSliderCell::WBMovieSliderCell(QWidget* parent) : WBTimeSliderCell(parent)
{
    mBar = WBImageCache::image(QStringLiteral("movieSlider"));
    mKnob = WBImageCache::image(QStringLiteral("movieSliderKnob"));
}

bool WBMovieSliderCell::continueTrackingAt(QPointF last, QPointF point)
{
    // The base call stores the new value first, so currentTime() below already reflects this step.
    const bool goesOn = WBTimeSliderCell::continueTrackingAt(last, point);
    if (goesOn && delegate())
        delegate()->timeSliderCellGotoSecond(this, currentTime());
    return goesOn;
}

// The knob is drawn 6 points wide in the middle of a 10-point knob rectangle.
double WBMovieSliderCell::knobThickness() const
{
    return 10.0;
}

QRectF WBMovieSliderCell::trackRect() const
{
    return QRectF(0.0, 0.0, width() - 4.0, height());
}

void WBMovieSliderCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawBarInside(painter);
    drawKnob(painter, knobRect());
}

void WBMovieSliderCell::drawBarInside(QPainter& painter)
{
    const double w = width() - 4.0;
    // At a width of 104, w is 100: the caps cover 1 to 7 and 94 to 100, and one image column is
    // stretched from 6 to 94.
    painter.drawImage(QRectF(1, 3, 6, 10), mBar, QRectF(0, 0, 6, 10));
    painter.drawImage(QRectF(6, 3, w - 12, 10), mBar, QRectF(7, 0, 1, 10));
    painter.drawImage(QRectF(w - 6, 3, 6, 10), mBar, QRectF(8, 0, 6, 10));
}

void WBMovieSliderCell::drawKnob(QPainter& painter, const QRectF& knob)
{
    painter.drawImage(QRectF(knob.x() + 2, knob.y() + 5, 6, 6), mKnob, QRectF(0, 0, 6, 6));
}
