#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>

class QPainter;

// Image helpers: sizes in points and pixels, gradient images and reflections.
namespace WBImageAdditions {

// Origin (0, 0) and the image's size in device-independent points (QImage or QPixmap).
template <class Image> QRectF sizeRect(const Image& image)
{
    return QRectF(QPointF(0, 0), image.deviceIndependentSize());
}

template <class Image> QSizeF pixelSize(const Image& image)
{
    return QSizeF(image.width(), image.height());
}
template <class Image> qreal pixelWidth(const Image& image)
{
    return image.width();
}
template <class Image> qreal pixelHeight(const Image& image)
{
    return image.height();
}
template <class Image> QRectF pixelSizeRect(const Image& image)
{
    return QRectF(QPointF(0, 0), pixelSize(image));
}

// A 1-pixel-wide RGBA image of height rows, from startColor in the top row toward endColor:
// row r holds s + (e - s) / height * r per channel (e where s equals e), rounded to bytes
// halves to even. Colours must be RGB colours; any other kind raises WBProgrammingError.
QImage gradientImageOfHeightStartColorEndColor(int height, const QColor& startColor,
                                               const QColor& endColor);

// Draws the part from of image upside down into destination, faded from topAlpha at the
// top of destination to bottomAlpha at its bottom.
void drawVerticalReflectionInRectFromRectTopAlphaBottomAlpha(QPainter& painter, const QImage& image,
                                                             const QRectF& destination,
                                                             const QRectF& from, qreal topAlpha,
                                                             qreal bottomAlpha);

} // namespace WBImageAdditions
