/*
 * Keeps a time value, draws it with the platform's slider style and turns mouse events into drags.
 * Press, move and release pass through startTrackingAt(), continueTrackingAt() and
 * stopTrackingAt(), which subclasses may override. mMouseDown guards the mouse sequence, while
 * mBlockUpdate holds off setCurrentTime() until the drag ends. knobRect() and valueAtPoint() are
 * inverse mappings over the same track, so they must change together.
 */
#include "WBTimeSliderCell.h"

#include "WBSliderStyleOption.h"
#include "WBTimeSliderCellDelegate.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>

#include <cmath>

namespace {

// Seconds since 1 January 2001, 00:00 GMT.
double now()
{
    constexpr double referenceDateOffset = 978307200.0;
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - referenceDateOffset;
}

bool implements(const WBTimeSliderCellDelegate* delegate, WBTimeSliderCellDelegate::Message message)
{
    return delegate && (delegate->implementedTimeSliderCellMessages() & message);
}

} // namespace

WBTimeSliderCell::WBTimeSliderCell(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

double WBTimeSliderCell::currentTime() const
{
    // Inverted with a maximum of 300, a value of 60 means 240 seconds.
    return inverted() ? maxValue() - doubleValue() : doubleValue();
}

void WBTimeSliderCell::setCurrentTime(double seconds, bool force)
{
    // A total of 600 seconds on a width of 300 gives a resolution of 2, so unforced calls within 2
    // seconds of the last accepted one are dropped.
    if (!force && p_resolution() > now() - mLastUpdate)
        return;
    if (mBlockUpdate)
        return;
    setDoubleValue(inverted() ? totalTime() - seconds : seconds);
    mLastUpdate = now();
}

void WBTimeSliderCell::setTotalTime(double seconds)
{
    mMaxValue = seconds;
    update();
}

void WBTimeSliderCell::setDoubleValue(double value)
{
    // qMax keeps the upper bound from falling below the lower, as qBound requires. Both limits
    // start at 0, so set the total time before the current time, or the value is clamped to 0.
    mValue = qBound(mMinValue, value, qMax(mMinValue, mMaxValue));
    update();
}

void WBTimeSliderCell::setMinValue(double value)
{
    mMinValue = value;
    update();
}

QSize WBTimeSliderCell::sizeHint() const
{
    return QSize(120, 16);
}

bool WBTimeSliderCell::startTrackingAt(QPointF point)
{
    // Set before the delegate is told, so a setCurrentTime() it makes in reply is already ignored.
    mBlockUpdate = true;
    if (implements(oDelegate, WBTimeSliderCellDelegate::StartTrackingAt))
        oDelegate->timeSliderCellStartTrackingAt(this, point);
    const QRectF knob = knobRect();
    // Grabbing a knob centred at 50 by its point 53 stores 3, and later points are shifted back by
    // it, so the knob does not jump. A press beside the knob stores 0 and brings its centre to the
    // pointer.
    mGrabOffset = knob.contains(point) ? point.x() - knob.center().x() : 0.0;
    setDoubleValue(valueAtPoint(point - QPointF(mGrabOffset, 0.0)));
    return true;
}

bool WBTimeSliderCell::continueTrackingAt(QPointF, QPointF point)
{
    setDoubleValue(valueAtPoint(point - QPointF(mGrabOffset, 0.0)));
    return true;
}

void WBTimeSliderCell::stopTrackingAt(QPointF, QPointF stop, bool mouseIsUp)
{
    // The seek comes before the stop message, and both go out while updates are still blocked. The
    // time sent is that of the last press or drag step; the release point does not change the
    // value.
    if (mouseIsUp) {
        if (implements(oDelegate, WBTimeSliderCellDelegate::GotoSecond))
            oDelegate->timeSliderCellGotoSecond(this, currentTime());
        if (implements(oDelegate, WBTimeSliderCellDelegate::StopTrackingAt))
            oDelegate->timeSliderCellStopTrackingAt(this, stop);
    }
    // A drag broken off without a release seeks nothing, but must not leave the slider deaf
    // to updates.
    mBlockUpdate = false;
}

double WBTimeSliderCell::knobThickness() const
{
    QStyleOptionSlider option;
    option.initFrom(this);
    option.orientation = Qt::Horizontal;
    return style()->pixelMetric(QStyle::PM_SliderLength, &option, this);
}

QRectF WBTimeSliderCell::trackRect() const
{
    return QRectF(rect());
}

QRectF WBTimeSliderCell::knobRect() const
{
    const QRectF track = trackRect();
    const double thickness = knobThickness();
    const double range = maxValue() - minValue();
    // Clamped again because changing a limit leaves the stored value as it is.
    const double t = range > 0.0 ? qBound(0.0, (doubleValue() - minValue()) / range, 1.0) : 0.0;
    const double x = std::round(track.left() + t * qMax(track.width() - thickness, 0.0));
    return QRectF(x, 0.0, thickness, height());
}

double WBTimeSliderCell::valueAtPoint(QPointF point) const
{
    const QRectF track = trackRect();
    const double thickness = knobThickness();
    const double travel = track.width() - thickness;
    // A track no wider than the knob leaves no travel to divide by.
    if (travel <= 0.0)
        return minValue();
    // Half the knob is taken off because the point stands for its centre. On a track of 100 with a
    // knob of 10 and limits 0 and 200, point 50 gives 45 / 90 = 0.5, so 100.
    const double t = (point.x() - track.left() - thickness * 0.5) / travel;
    return minValue() + qBound(0.0, t, 1.0) * (maxValue() - minValue());
}

void WBTimeSliderCell::paintEvent(QPaintEvent*)
{
    const QStyleOptionSlider option = WBSliderStyleOption(this, Qt::Horizontal, minValue(),
                                                          maxValue(), doubleValue(), mBlockUpdate);
    QPainter painter(this);
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

void WBTimeSliderCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || mMouseDown) {
        event->ignore();
        return;
    }
    mMouseDown = true;
    mLastPoint = event->position();
    if (!startTrackingAt(mLastPoint))
        p_breakOffTracking();
}

void WBTimeSliderCell::mouseMoveEvent(QMouseEvent* event)
{
    if (!mMouseDown)
        return;
    const QPointF point = event->position();
    if (!continueTrackingAt(mLastPoint, point)) {
        p_breakOffTracking();
        return;
    }
    mLastPoint = point;
}

void WBTimeSliderCell::mouseReleaseEvent(QMouseEvent* event)
{
    if (!mMouseDown || event->button() != Qt::LeftButton)
        return;
    // Cleared first, so that if the delegate hides the slider in reply, p_breakOffTracking() finds
    // no drag and does not end it twice.
    mMouseDown = false;
    stopTrackingAt(mLastPoint, event->position(), true);
    update();
}

void WBTimeSliderCell::hideEvent(QHideEvent* event)
{
    // A hidden slider cannot count on getting the release, so the drag ends here without a seek.
    p_breakOffTracking();
    QWidget::hideEvent(event);
}

void WBTimeSliderCell::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        p_breakOffTracking();
    QWidget::changeEvent(event);
}

double WBTimeSliderCell::p_resolution() const
{
    // Seconds per point of width; without a width it is 0, which turns the throttle off.
    return width() > 0 ? totalTime() / width() : 0.0;
}

void WBTimeSliderCell::p_breakOffTracking()
{
    if (!mMouseDown)
        return;
    mMouseDown = false;
    stopTrackingAt(mLastPoint, mLastPoint, false);
    update();
}
