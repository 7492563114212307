#pragma once

#include <QStyleOptionSlider>

class QWidget;

// The platform style's picture of a slider at a double value: groove and handle, the handle
// pressed while sunken.
QStyleOptionSlider WBSliderStyleOption(const QWidget* widget, Qt::Orientation orientation,
                                       double minimum, double maximum, double value, bool sunken);
