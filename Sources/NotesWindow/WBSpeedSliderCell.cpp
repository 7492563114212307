/*
 * Sets up a slider for the playing speed and paints it in two layers, the bar with its ticks first
 * and the knob over it.
 */
#include "WBSpeedSliderCell.h"

#include "WBCellImageSet.h"
#include "WBImageCache.h"
#include "WBLocalizedString.h"

#include <QPainter>

WBSpeedSliderCell::WBSpeedSliderCell(QWidget* parent) : WBCustomSliderCell(parent)
{
    setKnobImageSet(WBCellImageSet::imageSetWithName(QStringLiteral("speed_knob"), this));
    setMinValue(kMinimumSpeed);
    setMaxValue(kMaximumSpeed);
    setDoubleValue(1.0);
    setFixedSize(sizeHint());
    setToolTip(WBLocalizedString("Speed"));
}

void WBSpeedSliderCell::drawWithFrame(QPainter& painter, const QRectF&)
{
    p_drawBar(painter);
    p_drawKnob(painter, knobRectFlipped(true));
}

void WBSpeedSliderCell::p_drawBar(QPainter& painter)
{
    const QImage back = WBImageCache::image(QStringLiteral("progress_back"));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A single pixel column, 16 high from row 9 of the picture, is stretched over the whole width.
    // Without the picture the ticks are still drawn.
    if (!back.isNull())
        painter.drawImage(QRectF(0, 0, 46, 16), back, QRectF(0, 9, 1, 16));
    const QColor tick = QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.4f);
    for (int x : {3, 12, 21, 30, 39})
        painter.fillRect(QRectF(x, 3, 2, 2), tick);
}

void WBSpeedSliderCell::p_drawKnob(QPainter& painter, const QRectF& knob)
{
    const QImage image = WBImageCache::image(QStringLiteral("speed_knob"));
    if (image.isNull())
        return;
    // Source mode replaces the pixels of the bar instead of blending with them, so see-through
    // parts of the knob do not show the bar. The mode is set back for whatever the painter draws
    // next.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(knob.x(), knob.y() + 1, 8, 7), image, QRectF(0, 0, 8, 7));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}
