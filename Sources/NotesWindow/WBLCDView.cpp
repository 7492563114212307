/*
 * Paints a stretchable background from one image, keeping its end caps undistorted, and repaints
 * when window activation changes the image.
 */
#include "WBLCDView.h"

#include "WBImageCache.h"

#include <QEvent>
#include <QPainter>

WBLCDView::WBLCDView(QWidget* parent) : QWidget(parent) {}

QString WBLCDView::imageName() const
{
    return isActiveWindow() ? QStringLiteral("time_lcd_l") : QStringLiteral("time_lcd");
}

void WBLCDView::paintEvent(QPaintEvent*)
{
    const QImage image = WBImageCache::image(imageName());
    if (image.isNull())
        return;
    const double w = width();
    const double iw = image.width();
    const double h = image.height();
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRectF(0, 0, 6, h), image, QRectF(0, 0, 6, h));
    // The middle runs 2 points under the right cap, which is drawn after it: at width 100 it
    // covers 6 to 96, the cap 94 to 100.
    painter.drawImage(QRectF(6, 0, w - 10, h), image, QRectF(10, 0, 1, h));
    painter.drawImage(QRectF(w - 6, 0, 6, h), image, QRectF(iw - 6, 0, 6, h));
}

void WBLCDView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange)
        update();
    QWidget::changeEvent(event);
}
