/*
 * Paints the layers of an analogue clock, each in a light and a dark variant, and returns them as
 * pairs of name and image. The face and the hour markers are drawn on transparent squares of the
 * same size around the same centre, so they line up when laid over each other. The cap for the
 * middle has a small square of its own. The painting functions share no state: colours come in as
 * arguments, while sizes are fixed here and the distances inside each drawing are pixels chosen
 * for them.
 */
#include "WBClockImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace {

constexpr int kFaceSize = 160;
constexpr int kCenterSize = 12;

// Filled by position in WBClockImages(), so reordering the fields would swap colours without an
// error.
struct FaceLook
{
    QColor bezelTop;
    QColor bezelBottom;
    QColor rim;
    QColor faceCenter;
    QColor faceEdge;
    QColor ticks;
};

QImage transparentImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before anything is painted on it.
    image.fill(Qt::transparent);
    return image;
}

QImage face(const FaceLook& look)
{
    QImage image = transparentImage(kFaceSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c(kFaceSize / 2.0, kFaceSize / 2.0);
    const double outer = kFaceSize / 2.0 - 0.5;

    // A soft shadow below the case, then the brushed bezel lit from above.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 50));
    // One pixel lower and half a pixel flatter than the case: its bottom edge is at 80 + 1 + 79 =
    // 160, just inside the image.
    painter.drawEllipse(c + QPointF(0, 1.0), outer, outer - 0.5);
    QLinearGradient bezel(0, 0, 0, kFaceSize);
    bezel.setColorAt(0.0, look.bezelTop);
    bezel.setColorAt(1.0, look.bezelBottom);
    painter.setBrush(bezel);
    painter.setPen(QPen(look.rim, 1.0));
    // The pen straddles the outline, so a radius of 79 with a 1 px rim ends at 79.5, the outer
    // radius.
    painter.drawEllipse(c, outer - 0.5, outer - 0.5);

    // The dial sits in the bezel: a dark lip above, a light one below.
    const double dial = outer - 7.0;
    QLinearGradient lip(0, c.y() - dial, 0, c.y() + dial);
    lip.setColorAt(0.0, QColor(0, 0, 0, 110));
    lip.setColorAt(1.0, QColor(255, 255, 255, 90));
    painter.setPen(QPen(QBrush(lip), 1.5));
    // The bright spot lies about 25 px above the centre. Its radius of about 91 px falls short of
    // the dial's bottom, 98 px away, so the lowest part has the plain edge colour.
    QRadialGradient fill(c + QPointF(0, -dial * 0.35), dial * 1.25);
    fill.setColorAt(0.0, look.faceCenter);
    fill.setColorAt(1.0, look.faceEdge);
    painter.setBrush(fill);
    painter.drawEllipse(c, dial, dial);

    // Minute dots, every fifth a little larger.
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.ticks);
    for (int minute = 0; minute < 60; ++minute) {
        const double angle = minute * 6.0 * M_PI / 180.0;
        const double radius = dial - 5.0;
        // Angles run clockwise from twelve, and y is subtracted because it grows downwards: minute
        // 15 gives (147.5, 80), the right-hand side.
        const QPointF at(c.x() + radius * std::sin(angle), c.y() - radius * std::cos(angle));
        const double dot = minute % 5 == 0 ? 1.3 : 0.7;
        painter.drawEllipse(at, dot, dot);
    }
    return image;
}

QImage markers(const QColor& colour)
{
    QImage image = transparentImage(kFaceSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c(kFaceSize / 2.0, kFaceSize / 2.0);
    const double outside = kFaceSize / 2.0 - 17.0;
    for (int hour = 0; hour < 12; ++hour) {
        const bool quarter = hour % 3 == 0;
        // Without save and restore the turns would add up: hour 2 would stand at 90 degrees
        // instead of 60.
        painter.save();
        painter.translate(c);
        painter.rotate(hour * 30.0);
        painter.setPen(QPen(colour, quarter ? 4.0 : 2.5, Qt::SolidLine, Qt::RoundCap));
        // Marks start 63 px from the centre and run inwards to 50 px at the quarters and 54 px
        // elsewhere. The round cap adds at most 2 px outwards, which stays clear of the minute
        // dots at 67.5 px.
        painter.drawLine(QPointF(0, -outside), QPointF(0, -outside + (quarter ? 13.0 : 9.0)));
        painter.restore();
    }
    return image;
}

QImage center(const QColor& light, const QColor& dark, const QColor& rim)
{
    QImage image = transparentImage(kCenterSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c(kCenterSize / 2.0, kCenterSize / 2.0);
    // The highlight is moved up and to the left, so the cap looks domed.
    QRadialGradient cap(c + QPointF(-1.5, -1.8), kCenterSize * 0.6);
    cap.setColorAt(0.0, light);
    cap.setColorAt(1.0, dark);
    painter.setBrush(cap);
    painter.setPen(QPen(rim, 0.8));
    painter.drawEllipse(c, kCenterSize / 2.0 - 1.0, kCenterSize / 2.0 - 1.0);
    return image;
}

} // namespace

QList<QPair<QString, QImage>> WBClockImages()
{
    const FaceLook day{QColor(0xf4, 0xf5, 0xf7), QColor(0xa3, 0xa8, 0xb0),
                       QColor(0x6b, 0x70, 0x78), QColor(0xff, 0xff, 0xff),
                       QColor(0xe3, 0xe6, 0xea), QColor(0x8a, 0x90, 0x99)};
    const FaceLook night{QColor(0x5a, 0x5f, 0x67), QColor(0x25, 0x28, 0x2d),
                         QColor(0x12, 0x13, 0x16), QColor(0x2e, 0x3a, 0x50),
                         QColor(0x12, 0x18, 0x24), QColor(0x7d, 0x8c, 0xa6)};
    return {
        {QStringLiteral("clock"), face(day)},
        {QStringLiteral("clockdark"), face(night)},
        {QStringLiteral("clockmarkers"), markers(QColor(0x3a, 0x3f, 0x47))},
        {QStringLiteral("clockmarkersdark"), markers(QColor(0xdf, 0xe6, 0xf0))},
        {QStringLiteral("clockcenter"),
         center(QColor(0x8a, 0x8f, 0x97), QColor(0x16, 0x17, 0x1a), QColor(0x0a, 0x0a, 0x0c))},
        {QStringLiteral("clockcenterdark"),
         center(QColor(0xff, 0xff, 0xff), QColor(0xb4, 0xbc, 0xc8), QColor(0x55, 0x5c, 0x66))},
    };
}
