#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

// Path helpers: rounded rectangles and linear gradient fills.
namespace WBBezierPathAdditions {

// A new path holding only the rounded rectangle of appendRoundedRectCornerRadius.
QPainterPath bezierPathWithRoundedRectCornerRadius(const QRectF& rect, qreal radius);

// Appends a closed rounded rectangle: the radius is at most half the shorter side (a negative
// one counts as 0), the corners are quarter arcs joined by straight sides, and a path with a
// current point is joined to the first arc by a line.
void appendRoundedRectCornerRadius(QPainterPath& path, const QRectF& rect, qreal radius);

// Fills the inside of path with a linear gradient from start (startColor) to end (endColor),
// both points truncated toward zero to whole numbers; nothing is painted before the start or
// past the end along the gradient's axis.
void linearGradientFillFromPointToPointStartColorEndColor(QPainter& painter,
                                                          const QPainterPath& path,
                                                          const QPointF& start, const QPointF& end,
                                                          const QColor& startColor,
                                                          const QColor& endColor);

} // namespace WBBezierPathAdditions
