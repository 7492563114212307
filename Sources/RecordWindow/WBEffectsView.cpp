#include "WBEffectsView.h"

#include <QPaintEvent>
#include <QPainter>

WBEffectsView::WBEffectsView(QWidget* parent) : QWidget(parent) {}

void WBEffectsView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    QRect dirty = event->rect();
    // The strip along the bottom edge (the bottom of the view in its own upright coordinates).
    const QRect strip(0, height() - 5, width(), 5);
    if (dirty.intersects(strip)) {
        painter.fillRect(strip, QColor::fromRgbF(0, 0, 0, 0.7f));
        dirty.translate(0, -5);
    }
    painter.fillRect(dirty, QColor::fromRgbF(0, 0, 0, 0.82f));
}
