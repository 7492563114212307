#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>

class WBTimeSliderCellDelegate;

// A horizontal slider whose value is a time in seconds: it tells its delegate when the user
// starts dragging, seeks and lets go, and ignores programmatic updates while the user drags and
// more often than about once per point of knob travel.
class WBTimeSliderCell : public QWidget
{
    Q_OBJECT

public:
    explicit WBTimeSliderCell(QWidget* parent = nullptr);

    // Not owned; clear it before the delegate goes away.
    WBTimeSliderCellDelegate* delegate() const { return oDelegate; }
    void setDelegate(WBTimeSliderCellDelegate* delegate) { oDelegate = delegate; }

    // When true the value runs from the right: value = total time - time.
    virtual bool inverted() const { return false; }

    double currentTime() const;
    // Throttled update; ignored while the user drags, even when forced.
    void setCurrentTime(double seconds, bool force);
    void setCurrentTime(double seconds) { setCurrentTime(seconds, false); }
    double totalTime() const { return mMaxValue; }
    void setTotalTime(double seconds);

    double doubleValue() const { return mValue; }
    void setDoubleValue(double value);
    double minValue() const { return mMinValue; }
    void setMinValue(double value);
    double maxValue() const { return mMaxValue; }

    // True from a press until the drag ends.
    bool isTracking() const { return mBlockUpdate; }

    QSize sizeHint() const override;

protected:
    // A press at point: the drag starts. Answers whether tracking goes on.
    virtual bool startTrackingAt(QPointF point);
    // A drag step from last to point. Answers whether tracking goes on.
    virtual bool continueTrackingAt(QPointF last, QPointF point);
    // The end of a drag; mouseIsUp is false when the drag was broken off without a release.
    virtual void stopTrackingAt(QPointF last, QPointF stop, bool mouseIsUp);

    // Width of the knob along the track, and the part of the widget the knob travels over.
    virtual double knobThickness() const;
    virtual QRectF trackRect() const;
    QRectF knobRect() const;
    double valueAtPoint(QPointF point) const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double p_resolution() const;
    void p_breakOffTracking();

    WBTimeSliderCellDelegate* oDelegate = nullptr;
    bool mBlockUpdate = false;
    double mLastUpdate = 0.0;

    double mMinValue = 0.0;
    double mMaxValue = 0.0;
    double mValue = 0.0;
    bool mMouseDown = false;
    double mGrabOffset = 0.0;
    QPointF mLastPoint;
};
