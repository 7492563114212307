#pragma once

#include "WBTimeSliderCell.h"

#include <QImage>

// The image-drawn time slider of the players: a three-slice bar ("movieSlider") and a small
// knob ("movieSliderKnob"); it seeks its delegate on every step of a drag.
class WBMovieSliderCell : public WBTimeSliderCell
{
    Q_OBJECT

public:
    explicit WBMovieSliderCell(QWidget* parent = nullptr);

    bool inverted() const override { return false; }

protected:
    bool continueTrackingAt(QPointF last, QPointF point) override;
    double knobThickness() const override;
    QRectF trackRect() const override;
    void paintEvent(QPaintEvent* event) override;

    void drawBarInside(QPainter& painter);
    void drawKnob(QPainter& painter, const QRectF& knob);

private:
    QImage mBar;
    QImage mKnob;
};
