/*
 * Paints the window from a cached brush that holds one picture of the whole window.
 * backgroundBrush() builds the picture again when the size differs from the cached one, and both
 * resizing and painting go through it. The brush pattern starts at the window's top-left corner,
 * so a partial repaint lines up with the rest.
 */
#include "WBPolishedWindow.h"

#include "WBImageCache.h"

#include <QPainter>
#include <QResizeEvent>

WBPolishedWindow::WBPolishedWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    // Qt no longer clears the background, so paintEvent() has to fill the whole exposed rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QBrush WBPolishedWindow::backgroundBrush() const
{
    // The cached size starts out invalid, so the first call builds the picture.
    if (mBackgroundSize != size()) {
        mBackground = p_patternedBackgroundColor();
        mBackgroundSize = size();
    }
    return mBackground;
}

void WBPolishedWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isVisible()) {
        backgroundBrush();
        repaint();
    }
}

void WBPolishedWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), backgroundBrush());
}

QBrush WBPolishedWindow::p_patternedBackgroundColor() const
{
    // At least one pixel each way, since a painter cannot begin on an empty image.
    const int w = qMax(width(), 1);
    const int h = qMax(height(), 1);
    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor::fromRgbF(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0));
    const QImage top = WBImageCache::image(QStringLiteral("windowTop"));
    const QImage bottom = WBImageCache::image(QStringLiteral("windowBottom"));

    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!top.isNull()) {
        const int ht = top.height();
        painter.drawImage(QRect(0, 0, 4, ht), top, QRect(0, 0, 4, ht));
        // For a width of 200, column 5 is stretched over 4 to 196, between two fixed ends of 4
        // pixels.
        painter.drawImage(QRect(4, 0, w - 8, ht), top, QRect(5, 0, 1, ht));
        painter.drawImage(QRect(w - 4, 0, 4, ht), top, QRect(6, 0, 4, ht));
    }
    if (!bottom.isNull()) {
        // The source rectangles start one row above the image: its bottom row is left out
        // and the band's top row keeps the face colour.
        const int hb = bottom.height();
        const int y = h - hb;
        painter.drawImage(QRect(0, y, 4, hb), bottom, QRect(1, -1, 4, hb));
        painter.drawImage(QRect(4, y, w - 8, hb), bottom, QRect(5, -1, 1, hb));
        painter.drawImage(QRect(w - 4, y, 4, hb), bottom, QRect(5, -1, 4, hb));
    }
    painter.end();
    return QBrush(picture);
}
