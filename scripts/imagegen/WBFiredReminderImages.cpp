/*
 * Paints a small set of bitmaps with QPainter and returns them as pairs of name and image, without
 * writing any file. Each helper draws on a canvas of its own and shares no state, so the order of
 * the calls sets nothing but the order of the list. The round buttons and the Snooze button each
 * come from one routine, run once with normal greys and once with darker ones for the pressed
 * look. The image generator's main saves each pair under its name, so the names must stay
 * distinct.
 */
#include "WBFiredReminderImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

QImage transparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, so the corners outside the shapes need this fill.
    image.fill(Qt::transparent);
    return image;
}

// A warm pale yellow paper with fine diagonal lines, as a note pinned up.
QImage firedPattern()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xfb, 0xf4, 0xd2));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xf1, 0xe6, 0xb4), 1.0));
    // The step of 4 divides the tile's 16, so the lines continue across the edges when copies lie
    // side by side. The offsets run from -16 because a line climbs 16 to the right: the one from
    // -8 enters at the left edge and ends at x 8 on top.
    for (int offset = -16; offset < 32; offset += 4)
        painter.drawLine(QPointF(offset, 16), QPointF(offset + 16, 0));
    return image;
}

enum class Glyph
{
    Play,
    Stop,
    Close
};

QImage roundButton(Glyph glyph, bool pressed)
{
    QImage image = transparentImage(14, 14);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient fill(QPointF(6, 4), 10);
    const QColor light = pressed ? QColor(0x6a, 0x6a, 0x6a) : QColor(0x9a, 0x9a, 0x9a);
    const QColor dark = pressed ? QColor(0x33, 0x33, 0x33) : QColor(0x5c, 0x5c, 0x5c);
    fill.setColorAt(0, light);
    fill.setColorAt(1, dark);
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(0, 0, 0, 90), 0.8));
    painter.drawEllipse(QRectF(0.5, 0.5, 13, 13));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    switch (glyph) {
    case Glyph::Play:
        painter.drawPolygon(QPolygonF({QPointF(5, 3.8), QPointF(10.4, 7), QPointF(5, 10.2)}));
        break;
    case Glyph::Stop:
        painter.drawRect(QRectF(4.5, 4.5, 5, 5));
        break;
    case Glyph::Close:
        // The cross is made of strokes, so this case needs a pen again; the filled glyphs go
        // without one.
        painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(4.6, 4.6), QPointF(9.4, 9.4));
        painter.drawLine(QPointF(9.4, 4.6), QPointF(4.6, 9.4));
        break;
    }
    return image;
}

// 15 x 14: a left cap of 6, the stretched column at 7 and a right cap from 9.
QImage snoozeButton(bool pressed)
{
    QImage image = transparentImage(15, 14);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 14);
    fill.setColorAt(0, pressed ? QColor(0x4d, 0x4d, 0x4d) : QColor(0x8c, 0x8c, 0x8c));
    fill.setColorAt(1, pressed ? QColor(0x26, 0x26, 0x26) : QColor(0x52, 0x52, 0x52));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(0, 0, 0, 90), 0.8));
    // With a radius of 6.5 the corners end at x 7 and begin again at x 8, so column 7 alone is
    // straight and can be stretched.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 14, 13), 6.5, 6.5);
    return image;
}

QImage whiteArrow()
{
    QImage image = transparentImage(5, 4);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(5, 0), QPointF(2.5, 4)}));
    return image;
}

} // namespace

QList<QPair<QString, QImage>> WBFiredReminderImages()
{
    QList<QPair<QString, QImage>> images;
    images.append({QStringLiteral("fired"), firedPattern()});
    const struct
    {
        const char* name;
        Glyph glyph;
    } buttons[] = {{"firedReminderPlay", Glyph::Play},
                   {"firedReminderStop", Glyph::Stop},
                   {"firedReminderClose", Glyph::Close}};
    for (const auto& button : buttons) {
        const QString name = QString::fromLatin1(button.name);
        images.append({name + QStringLiteral("_n"), roundButton(button.glyph, false)});
        images.append({name + QStringLiteral("_p"), roundButton(button.glyph, true)});
    }
    images.append({QStringLiteral("firedReminderButton_n"), snoozeButton(false)});
    images.append({QStringLiteral("firedReminderButton_p"), snoozeButton(true)});
    images.append({QStringLiteral("whiteArrow"), whiteArrow()});
    return images;
}
