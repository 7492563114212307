/*
 * Paints a button from two images that are fetched once, when their names are set, so painting
 * needs no cache look-up.
 */
#include "WBImageGroupButton.h"

#include "WBImageCache.h"

#include <QPainter>

WBImageGroupButton::WBImageGroupButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void WBImageGroupButton::setImageNames(const QString& image, const QString& alternate)
{
    mImageName = image;
    mAlternateImageName = alternate;
    mImage = WBImageCache::image(image);
    mAlternateImage = WBImageCache::image(alternate);
    // The size hint follows the image, so the layout has to be told as well.
    updateGeometry();
    update();
}

QSize WBImageGroupButton::sizeHint() const
{
    return mImage.isNull() ? QSize(34, 34) : mImage.size();
}

void WBImageGroupButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A pressed button without an alternate image keeps showing its normal one.
    const QImage& image = isDown() && !mAlternateImage.isNull() ? mAlternateImage : mImage;
    if (!isEnabled())
        painter.setOpacity(0.5);
    painter.drawImage(QPointF((width() - image.width()) / 2.0, (height() - image.height()) / 2.0),
                      image);
}
