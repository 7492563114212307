#pragma once

#include <QPushButton>

// A push button that draws its keyboard focus ring inset: 2 points from the sides, 1 from the
// top and bottom.
class WBSquareButtonCell : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
    void drawBezelWithFrame(QPainter& painter, const QRect& frame);
};
