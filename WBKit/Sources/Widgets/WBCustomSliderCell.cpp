/*
 * Keeps a bounded value, maps it to a knob position and back, and paints both bar and knob. A
 * press or drag goes through p_trackTo(), which turns the point into a value with valueAtPoint(),
 * stores it and emits triggered() if it changed; the wheel computes its own step and emits through
 * performClick(). The setters clamp and repaint but emit nothing, so code can set the value
 * without setting off its own handler. mHighlighted is both the drag flag and the pressed state
 * that the image sets read.
 */
#include "WBCustomSliderCell.h"

#include "WBCellImageSet.h"
#include "WBSliderStyleOption.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <cmath>

namespace {

} // namespace

WBCustomSliderCell::WBCustomSliderCell(QWidget* parent) : QWidget(parent) {}

void WBCustomSliderCell::setKnobImageSet(std::shared_ptr<WBCellImageSet> set)
{
    if (set == mKnobImageSet)
        return;
    mKnobImageSet = std::move(set);
    update();
}

void WBCustomSliderCell::setBackgroundImageSet(std::shared_ptr<WBCellImageSet> set)
{
    if (set == mBackgroundImageSet)
        return;
    mBackgroundImageSet = std::move(set);
    update();
}

QImage WBCustomSliderCell::knobImage() const
{
    return mKnobImageSet ? mKnobImageSet->image() : QImage();
}

float WBCustomSliderCell::knobMargin() const
{
    return mKnobImageSet ? mKnobImageSet->margin() : 0.0f;
}

QImage WBCustomSliderCell::backgroundImage() const
{
    return mBackgroundImageSet ? mBackgroundImageSet->image() : QImage();
}

void WBCustomSliderCell::setDoubleValue(double value)
{
    // The upper bound is raised to the minimum when the two are out of order, as happens between
    // setMinValue() and setMaxValue(). Moving from 0..1 to 5..10 with value 0 first gives bounds 5
    // and 5, so the value becomes 5 and stays there once the maximum arrives.
    mValue = qBound(mMinValue, value, qMax(mMinValue, mMaxValue));
    update();
}

void WBCustomSliderCell::setMinValue(double value)
{
    mMinValue = value;
    setDoubleValue(mValue);
}

void WBCustomSliderCell::setMaxValue(double value)
{
    mMaxValue = value;
    setDoubleValue(mValue);
}

// The knob's length along the travel: the image's height or width by orientation, or the style's
// slider length when there is no image.
double WBCustomSliderCell::knobThickness() const
{
    const QImage knob = knobImage();
    if (!knob.isNull())
        return isVertical() ? knob.height() : knob.width();
    QStyleOptionSlider option;
    p_initStyleOption(option);
    return style()->pixelMetric(QStyle::PM_SliderLength, &option, this);
}

QRectF WBCustomSliderCell::knobRectFlipped(bool flipped) const
{
    if (mKnobImageSet)
        return knobRectForValue(doubleValue(), flipped);
    return p_platformKnobRect();
}

QRectF WBCustomSliderCell::knobRectForValue(double value, bool) const
{
    const double frameWidth = width();
    const double frameHeight = height();
    const double kt = knobThickness();
    const double m = knobMargin();
    const double range = maxValue() - minValue();
    // An empty range puts the knob at the start instead of dividing by zero.
    const double t = range != 0.0 ? (value - minValue()) / range : 0.0;
    const QImage knob = knobImage();
    // A knob set whose image is null still needs a size, which then comes from the platform's
    // handle.
    const QSizeF knobSize = knob.isNull() ? p_platformKnobRect().size() : QSizeF(knob.size());
    if (isVertical()) {
        // The minimum lies at the top, and y grows with the value.
        const double y = std::roundf(float(m + (frameHeight - kt - 2 * m) * t));
        const double x = std::ceil((frameWidth - knobSize.width()) * 0.5);
        return QRectF(x, y, knobSize.width(), kt);
    }
    // The margin is kept free at both ends. With width 100, knob 20 and margin 2 the travel is 76,
    // so the middle value puts the knob at 2 + 38 = 40. Rounding keeps it on whole pixels.
    const double x = std::roundf(float(m + (frameWidth - kt - 2 * m) * t));
    const double y = std::ceil((frameHeight - knobSize.height()) * 0.5);
    return QRectF(x, y, kt, knobSize.height());
}

double WBCustomSliderCell::valueAtPoint(QPointF point) const
{
    const double kt = knobThickness();
    const double travel = isVertical() ? height() - kt : width() - kt;
    // A knob that fills the control leaves no travel to divide by.
    if (travel <= 0.0)
        return minValue();
    // The point is taken as the knob's centre, hence the half thickness. With width 100 and knob
    // 20, x = 50 gives (50 - 10) / 80 = 0.5. Points beyond the ends are clamped below.
    const double t = ((isVertical() ? point.y() : point.x()) - kt * 0.5) / travel;
    const double value = minValue() + t * (maxValue() - minValue());
    return qBound(minValue(), value, qMax(minValue(), maxValue()));
}

void WBCustomSliderCell::performClick()
{
    emit triggered();
}

QSize WBCustomSliderCell::sizeHint() const
{
    return QSize(80, 16);
}

void WBCustomSliderCell::drawWithFrame(QPainter& painter, const QRectF& frame)
{
    if (mBackgroundImageSet) {
        drawBarInside(painter, frame, true);
    } else {
        QStyleOptionSlider option;
        p_initStyleOption(option);
        style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
    }
    drawKnob(painter, knobRectFlipped(true));
}

void WBCustomSliderCell::drawBarInside(QPainter& painter, const QRectF& rect, bool)
{
    const QImage image = backgroundImage();
    if (image.isNull())
        return;
    const double iw = image.width();
    const double ih = image.height();
    const double c = mBackgroundImageSet->capWidth();
    // Centres the bar and rounds up to a whole pixel: a 9 pixel image in a height of 16 starts at
    // 4, not 3.5.
    const double y0 = std::ceil((rect.height() - ih) * 0.5);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRectF(0, y0, c, ih), image, QRectF(0, 0, c, ih));
    painter.drawImage(QRectF(c, y0, rect.width() - 2 * c, ih), image, QRectF(c, 0, 1, ih));
    painter.drawImage(QRectF(rect.width() - c, y0, c, ih), image, QRectF(iw - c, 0, c, ih));
}

void WBCustomSliderCell::drawKnob(QPainter& painter, const QRectF& knob)
{
    const QImage image = knobImage();
    if (image.isNull())
        return;
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(knob, image, QRectF(image.rect()));
}

void WBCustomSliderCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawWithFrame(painter, QRectF(rect()));
}

void WBCustomSliderCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        // An ignored press is passed on to the parent widget.
        event->ignore();
        return;
    }
    // Set before tracking, so that a handler of triggered() already sees the control as pressed.
    mHighlighted = true;
    p_trackTo(event->position());
}

void WBCustomSliderCell::mouseMoveEvent(QMouseEvent* event)
{
    if (mHighlighted)
        p_trackTo(event->position());
}

void WBCustomSliderCell::mouseReleaseEvent(QMouseEvent* event)
{
    if (!mHighlighted || event->button() != Qt::LeftButton)
        return;
    // No signal here: the press and the moves have already reported their changes.
    mHighlighted = false;
    update();
}

void WBCustomSliderCell::wheelEvent(QWheelEvent* event)
{
    // One notch of a mouse wheel is one line, as the platform's scroll deltas count.
    const double deltaX = event->angleDelta().x() / 120.0;
    const double deltaY = event->angleDelta().y() / 120.0;
    // Horizontal scrolling comes first, with its sign reversed; the vertical delta counts only
    // when there is none.
    double d = -deltaX;
    if (d == 0.0)
        d = deltaY;
    if (d == 0.0) {
        event->ignore();
        return;
    }
    const double sign = d > 0.0 ? 1.0 : -1.0;
    const int n = int(std::fabs(d));
    // Fast scrolling speeds up by the logarithm of the whole notches. One notch or a fraction
    // gives 0 and leaves the step to the minimum below.
    const float step = n > 1 ? std::log(float(n)) * 7.0f : 0.0f;
    const double w = width() - knobThickness();
    const double range = maxValue() - minValue();
    if (w <= 0.0)
        return;
    // The step is at least one pixel of travel. With 100 pixels of travel and a range of 1, one
    // notch moves 0.01, while three give ln 3 * 7 = 7.69 pixels, or about 0.077.
    const double increment = qMax(range / w, step / w * range);
    const float value =
        qBound(float(minValue()), float(doubleValue() + sign * increment), float(maxValue()));
    setDoubleValue(value);
    // Sent even when the clamp left the value as it was, unlike in p_trackTo().
    performClick();
    event->accept();
}

void WBCustomSliderCell::changeEvent(QEvent* event)
{
    // Both changes can alter which image the sets pick.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

void WBCustomSliderCell::p_initStyleOption(QStyleOptionSlider& option) const
{
    option = WBSliderStyleOption(this, isVertical() ? Qt::Vertical : Qt::Horizontal, minValue(),
                                 maxValue(), doubleValue(), mHighlighted);
}

QRectF WBCustomSliderCell::p_platformKnobRect() const
{
    QStyleOptionSlider option;
    p_initStyleOption(option);
    return QRectF(
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this));
}

void WBCustomSliderCell::p_trackTo(QPointF point)
{
    const double value = valueAtPoint(point);
    // Compared before the old value is overwritten, so dragging without changing the value stays
    // silent.
    const bool changed = value != doubleValue();
    setDoubleValue(value);
    update();
    if (changed)
        emit triggered();
}
