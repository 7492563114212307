/*
 * Paints a push button as one of two pictures centred in the widget; setImages stores both and
 * asks for the repaint in which the pressed state picks between them.
 */
#include "WBPlayerButton.h"

#include <QPainter>

WBPlayerButton::WBPlayerButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void WBPlayerButton::setImages(const QImage& image, const QImage& alternate)
{
    mImage = image;
    mAlternateImage = alternate;
    update();
}

QSize WBPlayerButton::sizeHint() const
{
    return mImage.isNull() ? QSize(26, 26) : mImage.size();
}

void WBPlayerButton::paintEvent(QPaintEvent*)
{
    // A pressed button without an alternate keeps showing its normal image.
    const QImage& shown = isDown() && !mAlternateImage.isNull() ? mAlternateImage : mImage;
    if (shown.isNull())
        return;
    QPainter painter(this);
    const QPointF origin((width() - shown.width()) / 2.0, (height() - shown.height()) / 2.0);
    painter.drawImage(origin, shown);
}
