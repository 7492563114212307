#pragma once

#include "WBImageSetCell.h"

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <memory>

class QStyleOptionSlider;
class WBCellImageSet;

// A slider drawn from two image sets, a three-slice bar and a knob; it also moves on the scroll
// wheel. Without a bar set it draws the platform's slider. It is vertical when it is taller than
// wide.
class WBCustomSliderCell : public QWidget, public WBImageSetCell
{
    Q_OBJECT

public:
    explicit WBCustomSliderCell(QWidget* parent = nullptr);

    std::shared_ptr<WBCellImageSet> knobImageSet() const { return mKnobImageSet; }
    void setKnobImageSet(std::shared_ptr<WBCellImageSet> set);
    std::shared_ptr<WBCellImageSet> backgroundImageSet() const { return mBackgroundImageSet; }
    void setBackgroundImageSet(std::shared_ptr<WBCellImageSet> set);
    QImage knobImage() const;
    float knobMargin() const;
    QImage backgroundImage() const;

    double doubleValue() const { return mValue; }
    void setDoubleValue(double value);
    double minValue() const { return mMinValue; }
    void setMinValue(double value);
    double maxValue() const { return mMaxValue; }
    void setMaxValue(double value);
    bool isVertical() const { return height() > width(); }

    double knobThickness() const;
    QRectF knobRectFlipped(bool flipped) const;
    QRectF knobRectForValue(double value, bool flipped) const;
    double valueAtPoint(QPointF point) const;

    // Sends the control's action, as a click does.
    void performClick();

    bool cellIsHighlighted() const override { return mHighlighted; }
    bool cellIsEnabled() const override { return isEnabled(); }

    QSize sizeHint() const override;

signals:
    // The user changed the value (drag, click or scroll wheel).
    void triggered();

protected:
    virtual void drawWithFrame(QPainter& painter, const QRectF& frame);
    void drawBarInside(QPainter& painter, const QRectF& rect, bool flipped);
    void drawKnob(QPainter& painter, const QRectF& knob);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void p_initStyleOption(QStyleOptionSlider& option) const;
    QRectF p_platformKnobRect() const;
    void p_trackTo(QPointF point);

    std::shared_ptr<WBCellImageSet> mKnobImageSet;
    std::shared_ptr<WBCellImageSet> mBackgroundImageSet;
    double mMinValue = 0.0;
    double mMaxValue = 1.0;
    double mValue = 0.0;
    bool mHighlighted = false;
};
