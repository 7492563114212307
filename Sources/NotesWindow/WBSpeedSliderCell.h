#pragma once

#include "WBCustomSliderCell.h"

// The player's speed slider, 46 x 16 points: the bar is a column of "progress_back" with five
// tick dots, the knob "speed_knob" copied over it. It runs from kMinimumSpeed to kMaximumSpeed,
// normal speed at the middle tick.
class WBSpeedSliderCell : public WBCustomSliderCell
{
    Q_OBJECT

public:
    static constexpr double kMinimumSpeed = 0.5;
    static constexpr double kMaximumSpeed = 1.5;

    explicit WBSpeedSliderCell(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(46, 16); }

protected:
    void drawWithFrame(QPainter& painter, const QRectF& frame) override;

private:
    void p_drawBar(QPainter& painter);
    void p_drawKnob(QPainter& painter, const QRectF& knob);
};
