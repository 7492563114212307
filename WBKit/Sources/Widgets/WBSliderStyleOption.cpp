/*
 * Translates a slider with a double value into the integer option that QStyle draws from, clamping
 * values outside the limits to the nearest end.
 */
#include "WBSliderStyleOption.h"

#include <QStyle>
#include <QWidget>

namespace {
// The style works in integers: the value is mapped onto this many steps.
constexpr int kStyleRange = 10000;
} // namespace

QStyleOptionSlider WBSliderStyleOption(const QWidget* widget, Qt::Orientation orientation,
                                       double minimum, double maximum, double value, bool sunken)
{
    QStyleOptionSlider option;
    option.initFrom(widget);
    option.orientation = orientation;
    option.minimum = 0;
    option.maximum = kStyleRange;
    const double range = maximum - minimum;
    // An empty or reversed range puts the handle at the minimum instead of dividing by zero.
    const double t = range > 0.0 ? (value - minimum) / range : 0.0;
    // For limits 0 and 200, a value of 50 gives t = 0.25 and position 2500.
    option.sliderPosition = option.sliderValue = qRound(qBound(0.0, t, 1.0) * kStyleRange);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (sunken) {
        option.activeSubControls = QStyle::SC_SliderHandle;
        option.state |= QStyle::State_Sunken;
    }
    return option;
}
