/*
 * Draws a one-channel level bar. Each power level notification makes the view read its level
 * source and pass average and peak to the metering base class; painting then takes the resulting
 * positions from the model. A groove lies underneath, the average is a bar on top of it, and the
 * peak is a narrow mark. Notifications are ignored until a level source is set.
 */
#include "WBRecordingLevelView.h"

#include "WBImageCache.h"
#include "WBNotificationCenter.h"

#include <QPainter>

namespace {

QBrush patternOf(const char* image, const QColor& standIn)
{
    const QImage pattern = WBImageCache::image(QLatin1String(image));
    return pattern.isNull() ? QBrush(standIn) : QBrush(QPixmap::fromImage(pattern));
}

} // namespace

WBRecordingLevelView::WBRecordingLevelView(QWidget* parent)
    : HorizontalMeteringView(parent), mPatternColor(patternOf("meterbar", QColor(86, 196, 64))),
      mClipPatternColor(patternOf("meterbar_red", QColor(224, 40, 32))),
      mGroove(QPixmap::fromImage(WBImageCache::image(QStringLiteral("movieSlider"))))
{
    // The bar paints only its groove and fills; the progress view behind it shows around them.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // paintEvent reads entries 0 and 1 of the meter values without a check, so the channel must
    // exist before the first paint.
    setNumChannels(1);
    setHasClipIndicator(true);
    WBNotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("WBPowerLevelDidUpdateNotification"), nullptr,
        [this](const WBNotification&) { powerLevelDidUpdate(); });
}

void WBRecordingLevelView::powerLevelDidUpdate()
{
    if (!mLevelSource)
        return;
    const std::pair<float, float> level = mLevelSource();
    const float decibels[2] = {level.first, level.second};
    updateMeters(decibels);
}

void WBRecordingLevelView::drawBackground(QPainter& painter, double w)
{
    if (mGroove.isNull()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 40, 40));
        painter.drawRoundedRect(QRectF(1, 3, w - 1, 10), 5, 5);
        painter.setRenderHint(QPainter::Antialiasing, false);
        return;
    }
    // The groove is drawn in three pieces so that its ends keep their shape: 6 pixels for each
    // cap, and the single column at 7 stretched between them.
    painter.drawPixmap(QRectF(1, 3, 6, 10), mGroove, QRectF(0, 0, 6, 10));
    painter.drawPixmap(QRectF(6, 3, w - 12, 10), mGroove, QRectF(7, 0, 1, 10));
    painter.drawPixmap(QRectF(w - 6, 3, 6, 10), mGroove, QRectF(8, 0, 6, 10));
}

void WBRecordingLevelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double w = width() - 4.0;
    drawBackground(painter, w);
    // Shrinks the model's positions to the 4 pixels narrower bar: in a view 204 wide, position 102
    // is drawn as 100.
    const double scale = w / width();
    const double average = scale * double(mModel.meterValues()[0]);
    const double peak = scale * double(mModel.meterValues()[1]);
    painter.fillRect(QRectF(4, 5, average, 6), mPatternColor);
    // For w = 200 the threshold is 160, so an average of 180 gets a 20 pixel stretch of the second
    // fill over the first.
    const double threshold = w * 0.8;
    const QBrush* last = &mPatternColor;
    if (average > threshold) {
        painter.fillRect(QRectF(threshold + 6, 5, average - threshold, 6), mClipPatternColor);
        last = &mClipPatternColor;
    }
    // The mark uses whichever brush filled last, so its colour follows the average, not the peak's
    // own position. The cast keeps it on whole pixels.
    painter.fillRect(QRectF(double(int(peak)) + 4, 5, 2, 6), *last);
}
