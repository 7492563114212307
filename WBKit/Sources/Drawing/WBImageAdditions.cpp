/*
 * Computes gradient images row by row and paints faded mirror images. The gradient function checks
 * both colours before the height, so a wrong kind of colour raises even when no image would
 * result. The reflection is put together off screen: one image takes the flipped part, another a
 * black gradient whose alpha then masks it, and only the finished picture reaches the caller's
 * painter.
 */
#include "WBImageAdditions.h"

#include "WBBezierPathAdditions.h"
#include "WBProgrammingError.h"

#include <QPainter>

#include <cmath>

namespace WBImageAdditions {

namespace {

void requireRgb(const QColor& color, const char* which)
{
    const QColor::Spec spec = color.spec();
    if (spec == QColor::Rgb || spec == QColor::ExtendedRgb)
        return;
    const char* name = spec == QColor::Hsv    ? "HSV"
                       : spec == QColor::Hsl  ? "HSL"
                       : spec == QColor::Cmyk ? "CMYK"
                                              : "Invalid";
    throw WBProgrammingError(QStringLiteral("Colorspace %1 of %2 not supported in -[NSImage "
                                            "gradientImageOfHeight:startColor:endColor]")
                                 .arg(QString::fromLatin1(name), QString::fromLatin1(which)));
}

uchar channelByte(double start, double end, int height, int row)
{
    // From 0 to 1 over 4 rows the values are 0, 0.25, 0.5 and 0.75, giving bytes 0, 64, 128 and
    // 191; the end value itself is not reached.
    const double value = start == end ? end : start + (end - start) / height * row;
    // Extended RGB channels can lie outside 0 to 1, and such a value must be clamped before it is
    // converted to a byte.
    return uchar(std::clamp(std::nearbyint(value * 255), 0.0, 255.0));
}

} // namespace

QImage gradientImageOfHeightStartColorEndColor(int height, const QColor& startColor,
                                               const QColor& endColor)
{
    requireRgb(startColor, "startColor");
    requireRgb(endColor, "endColor");
    if (height <= 0)
        return QImage();
    // This format stores bytes as red, green, blue, alpha on every platform, matching the channel
    // index below.
    QImage image(1, height, QImage::Format_RGBA8888);
    const double start[4] = {startColor.redF(), startColor.greenF(), startColor.blueF(),
                             startColor.alphaF()};
    const double end[4] = {endColor.redF(), endColor.greenF(), endColor.blueF(), endColor.alphaF()};
    for (int row = 0; row < height; ++row) {
        uchar* pixel = image.scanLine(row);
        for (int channel = 0; channel < 4; ++channel)
            pixel[channel] = channelByte(start[channel], end[channel], height, row);
    }
    return image;
}

void drawVerticalReflectionInRectFromRectTopAlphaBottomAlpha(QPainter& painter, const QImage& image,
                                                             const QRectF& destination,
                                                             const QRectF& from, qreal topAlpha,
                                                             qreal bottomAlpha)
{
    // A width of 10.2 gets 11 working pixels, which the last drawImage scales back to 10.2.
    const int w = int(std::ceil(destination.width()));
    const int h = int(std::ceil(destination.height()));
    if (w <= 0 || h <= 0)
        return;
    QImage flipped(w, h, QImage::Format_ARGB32_Premultiplied);
    flipped.fill(Qt::transparent);
    {
        // The scope ends this painter before another opens on the same image, which takes one at a
        // time.
        QPainter onFlipped(&flipped);
        onFlipped.setCompositionMode(QPainter::CompositionMode_Source);
        // Negates y, so the rectangle from -h to 0 lands on 0 to h with its top edge at the
        // bottom.
        onFlipped.scale(1, -1);
        onFlipped.drawImage(QRectF(0, -h, w, h), image, from);
    }
    QImage fade(w, h, QImage::Format_ARGB32_Premultiplied);
    fade.fill(Qt::transparent);
    {
        QPainter onFade(&fade);
        QPainterPath all;
        all.addRect(0, 0, w, h);
        QColor bottom(Qt::black), top(Qt::black);
        bottom.setAlphaF(float(bottomAlpha));
        top.setAlphaF(float(topAlpha));
        WBBezierPathAdditions::linearGradientFillFromPointToPointStartColorEndColor(
            onFade, all, QPointF(0, h), QPointF(0, 0), bottom, top);
    }
    {
        QPainter onFlipped(&flipped);
        // Multiplies the flipped pixels by the fade's alpha; its black never shows.
        onFlipped.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        onFlipped.drawImage(0, 0, fade);
    }
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(destination, flipped, QRectF(0, 0, w, h));
    painter.restore();
}

} // namespace WBImageAdditions
