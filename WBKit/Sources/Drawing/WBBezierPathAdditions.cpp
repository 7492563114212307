/*
 * Builds rounded rectangles from four corner arcs and paints linear gradients inside a path. Both
 * rounded-rectangle functions share one routine, the first handing it an empty path. The gradient
 * fill clips to the path and to a band between its two end points, because a Qt gradient would
 * otherwise carry its end colours on beyond them.
 */
#include "WBBezierPathAdditions.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace WBBezierPathAdditions {

QPainterPath bezierPathWithRoundedRectCornerRadius(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    appendRoundedRectCornerRadius(path, rect, radius);
    return path;
}

void appendRoundedRectCornerRadius(QPainterPath& path, const QRectF& rect, qreal radius)
{
    const qreal r = qMax<qreal>(0, qMin(radius, qMin(rect.width(), rect.height()) / 2));
    const QRectF inner = rect.adjusted(r, r, -r, -r);
    struct Corner
    {
        QPointF centre;
        qreal startDegrees;
    };
    const Corner corners[] = {{{inner.left(), inner.top()}, 180},
                              {{inner.right(), inner.top()}, 270},
                              {{inner.right(), inner.bottom()}, 0},
                              {{inner.left(), inner.bottom()}, 90}};
    for (const Corner& corner : corners) {
        // Angles grow from the x axis toward the y axis, in the path's own coordinates.
        const qreal radians = qDegreesToRadians(corner.startDegrees);
        const QPointF from = corner.centre + QPointF(r * std::cos(radians), r * std::sin(radians));
        if (path.elementCount() == 0)
            path.moveTo(from);
        else
            path.lineTo(from);
        // arcTo counts angles the opposite way from the table, so both start and sweep are
        // negated. With r at 0 the lines alone make square corners.
        if (r > 0)
            path.arcTo(QRectF(corner.centre.x() - r, corner.centre.y() - r, 2 * r, 2 * r),
                       -corner.startDegrees, -90);
    }
    path.closeSubpath();
}

void linearGradientFillFromPointToPointStartColorEndColor(QPainter& painter,
                                                          const QPainterPath& path,
                                                          const QPointF& start, const QPointF& end,
                                                          const QColor& startColor,
                                                          const QColor& endColor)
{
    const QPointF from(std::trunc(start.x()), std::trunc(start.y()));
    const QPointF to(std::trunc(end.x()), std::trunc(end.y()));
    const QPointF axis = to - from;
    const qreal length = std::hypot(axis.x(), axis.y());
    // Close points can truncate to the same one: (0.2, 0.9) and (0.8, 0.1) both become (0, 0),
    // which leaves no direction and would divide by zero below.
    if (length == 0 || path.isEmpty())
        return;
    // The band between the two lines through the end points, square to the axis, reaching
    // past everything the path covers.
    const QRectF bounds = path.boundingRect().united(QRectF(from, to).normalized());
    const qreal reach = std::hypot(bounds.width(), bounds.height()) + length + 1;
    // From (0, 10) to (0, 0) this is (reach, 0), so the band runs from y 0 to 10 and is wider than
    // the bounds.
    const QPointF normal(-axis.y() / length * reach, axis.x() / length * reach);
    QPainterPath band;
    band.addPolygon(QPolygonF({from + normal, to + normal, to - normal, from - normal}));
    band.closeSubpath();

    QLinearGradient gradient(from, to);
    gradient.setColorAt(0, startColor.toRgb());
    gradient.setColorAt(1, endColor.toRgb());
    // Each channel, alpha included, goes linearly from start to end on its own.
    gradient.setInterpolationMode(QGradient::ComponentInterpolation);

    painter.save();
    // Intersecting keeps any clip the caller has already set in force.
    painter.setClipPath(path, Qt::IntersectClip);
    painter.setClipPath(band, Qt::IntersectClip);
    painter.fillRect(bounds, gradient);
    painter.restore();
}

} // namespace WBBezierPathAdditions
