/*
 * Paints the notes window's pictures in code and hands them out as pairs of name and image. Each
 * drawing helper starts from a clear canvas made by blank(), or from a finished folder() picture
 * that it paints over, and returns the result by value. WBNotesImages() calls the helpers with
 * their colours and fixes the name of each picture. Nothing is kept between calls, so every call
 * draws the set again.
 */
#include "WBNotesImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

QImage blank(int width, int height)
{
    // A new QImage holds uninitialised pixels, so without the fill the places no helper paints
    // would show garbage instead of being clear.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A folder of 16 x 16 points: a tab, a back and a front flap.
QImage folder(const QColor& top, const QColor& bottom, const QColor& rim, bool dashed)
{
    QImage image = blank(16, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(rim, 1.0);
    // Dash lengths count in pen widths; at width 1.0 this gives 2 points drawn and 1.5 left out.
    // The same pen outlines the back and the flap, so both are dashed.
    if (dashed)
        pen.setDashPattern({2.0, 1.5});
    painter.setPen(pen);
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6.0, 3.5);
    back.lineTo(7.5, 5.0);
    back.lineTo(14.5, 5.0);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    painter.setBrush(bottom.darker(112));
    painter.drawPath(back);
    // The gradient runs a little past the flap, which spans y 6.5 to 13.5, so the flap shows
    // nearly the full range between the two colours.
    QLinearGradient face(0, 6, 0, 14);
    face.setColorAt(0.0, top);
    face.setColorAt(1.0, bottom);
    painter.setBrush(face);
    painter.drawRoundedRect(QRectF(1.5, 6.5, 13.0, 7.0), 1.0, 1.0);
    return image;
}

QImage systemFolder()
{
    QImage image =
        folder(QColor(0x9c, 0xc8, 0xf0), QColor(0x4d, 0x8f, 0xd0), QColor(0x2b, 0x5c, 0x8e), false);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A record dot: where new recordings arrive.
    painter.setPen(QPen(QColor(0xff, 0xff, 0xff, 220), 1.0));
    painter.setBrush(QColor(0xe4, 0x35, 0x2b));
    // The centre (8, 10) is the middle of the front flap, which spans x 1.5 to 14.5 and y 6.5 to
    // 13.5.
    painter.drawEllipse(QPointF(8.0, 10.0), 2.6, 2.6);
    return image;
}

QImage missingFolder()
{
    QImage image =
        folder(QColor(0xe4, 0xe6, 0xe9), QColor(0xc4, 0xc8, 0xcd), QColor(0x8f, 0x94, 0x9a), true);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A cross: the directory is gone.
    painter.setPen(QPen(QColor(0xc4, 0x3b, 0x32), 1.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(6.0, 8.0), QPointF(10.0, 12.0));
    painter.drawLine(QPointF(10.0, 8.0), QPointF(6.0, 12.0));
    return image;
}

// A speaker of 16 x 16 points, with waves while it plays.
QImage speaker(const QColor& colour, int waves)
{
    QImage image = blank(16, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    QPainterPath body;
    body.moveTo(2.0, 6.0);
    body.lineTo(4.5, 6.0);
    body.lineTo(8.0, 3.0);
    body.lineTo(8.0, 13.0);
    body.lineTo(4.5, 10.0);
    body.lineTo(2.0, 10.0);
    body.closeSubpath();
    painter.drawPath(body);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 1.3, Qt::SolidLine, Qt::RoundCap));
    for (int wave = 0; wave < waves; ++wave) {
        // The arcs share the centre (8, 8) on the speaker's front edge. Two waves get the radii
        // 2.5 and 4.9, so the outer one ends near x 13.6 with its pen and stays inside the 16
        // points.
        const double r = 2.5 + wave * 2.4;
        // drawArc() counts in sixteenths of a degree: the arc starts 50 degrees below the
        // right-hand direction and sweeps 100 degrees, evenly about the horizontal.
        painter.drawArc(QRectF(8.0 - r, 8.0 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
    }
    return image;
}

QImage missingNote()
{
    QImage image = blank(16, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x9a, 0x9e, 0xa4), 1.0));
    painter.setBrush(QColor(0xf2, 0xf3, 0xf4));
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(12.5, 4.5);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    painter.drawPath(page);
    // A cross: the file is gone.
    painter.setPen(QPen(QColor(0xc4, 0x3b, 0x32), 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5.5, 6.5), QPointF(10.5, 11.5));
    painter.drawLine(QPointF(10.5, 6.5), QPointF(5.5, 11.5));
    return image;
}

// The note-count badge: a pill of 17 x 15 points, sliced at its middle column.
QImage badge(const QColor& top, const QColor& bottom)
{
    QImage image = blank(17, 15);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 15);
    fill.setColorAt(0.0, top);
    fill.setColorAt(1.0, bottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // A radius of 7 is half the height of 14, so both ends are half circles. The straight part
    // runs from x 7.5 to 9.5 and holds the middle column 8 whole, which can therefore be stretched
    // without bending the ends.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 16.0, 14.0), 7.0, 7.0);
    return image;
}

// The analyzer's bar patterns: one lit row over one dark row, tiled, on the LCD's glass.
QImage barPattern(const QColor& lit)
{
    QImage image = blank(1, 2);
    // Row 1 keeps the clear fill from blank(), so whatever lies behind the tiled pattern shows
    // through there.
    image.setPixelColor(0, 0, lit);
    return image;
}

} // namespace

QList<QPair<QString, QImage>> WBNotesImages()
{
    return {
        {QStringLiteral("folder"), folder(QColor(0xb6, 0xd4, 0xf2), QColor(0x79, 0xa9, 0xdb),
                                          QColor(0x44, 0x6f, 0x9c), false)},
        {QStringLiteral("sfolder"), systemFolder()},
        {QStringLiteral("folder_missing"), missingFolder()},
        {QStringLiteral("note_loaded"), speaker(QColor(0x5a, 0x5f, 0x67), 0)},
        {QStringLiteral("note_playing"), speaker(QColor(0x1f, 0x6f, 0xc9), 2)},
        {QStringLiteral("note_missing"), missingNote()},
        {QStringLiteral("folderCount_n"),
         badge(QColor(0x8e, 0x98, 0xa8), QColor(0x6d, 0x77, 0x88))},
        {QStringLiteral("folderCount_h"),
         badge(QColor(0xff, 0xff, 0xff), QColor(0xf0, 0xf2, 0xf5))},
        {QStringLiteral("bar"), barPattern(QColor(0x3a, 0x41, 0x2e))},
        {QStringLiteral("bar_back"), barPattern(QColor(0x3a, 0x41, 0x2e, 40))},
    };
}
