#pragma once

#include <QImage>

class QWidget;

// Widget helpers: dropping child widgets and taking a picture of a widget.
namespace WBViewAdditions {

// Takes every direct child widget out of view; they are deleted once control returns to the
// event loop.
void removeSubviews(QWidget* view);

// A picture of the widget and its children at its size, transparent where nothing is drawn.
QImage imageFromContents(QWidget* view);

} // namespace WBViewAdditions
