/*
 * Paints level meters into a backing image and copies that to the widget. Setters and updateMeters
 * pass their values to the model and ask for a repaint when it reports a change. paintEvent then
 * either draws the tracks anew or adds the differences between old and new values to the image,
 * which therefore has to survive from one paint to the next. Drawing is written along and across
 * the tracks, and mapRect turns that into widget coordinates for both orientations.
 */
#include "MeteringView.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

QColor white(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

const QColor kGreen = QColor::fromRgbF(0.0f, 1.0f, 0.0f);
const QColor kRed = QColor::fromRgbF(1.0f, 0.0f, 0.0f);
const QColor kDarkRed = QColor::fromRgbF(0.75f, 0.18f, 0.18f);

// Nearest whole number, halves away from zero.
double nearest(float value)
{
    return double(std::lround(value));
}

} // namespace

MeteringView::MeteringView(QWidget* parent)
    : MeteringView(WBMeterModel::Orientation::Vertical, parent)
{
}

// With this attribute Qt does not clear the widget before painting, so paintEvent must cover its
// whole area. The timer is restarted by each resize, so a live resize counts as over 200 ms after
// the last one.
MeteringView::MeteringView(WBMeterModel::Orientation orientation, QWidget* parent)
    : QWidget(parent), mModel(orientation)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    mLiveResize.setSingleShot(true);
    mLiveResize.setInterval(200);
}

double MeteringView::length() const
{
    return mModel.orientation() == WBMeterModel::Orientation::Horizontal ? width() : height();
}

double MeteringView::crossSize() const
{
    return mModel.orientation() == WBMeterModel::Orientation::Horizontal ? height() : width();
}

void MeteringView::setNumChannels(int count)
{
    if (mModel.setNumChannels(count, crossSize()))
        update();
}

void MeteringView::setHasClipIndicator(bool hasClip)
{
    if (mModel.setHasClipIndicator(hasClip))
        update();
}

void MeteringView::setMinDB(double dB)
{
    if (mModel.setMinDB(dB))
        update();
}

void MeteringView::setMaxDB(double dB)
{
    if (mModel.setMaxDB(dB))
        update();
}

void MeteringView::setMinValue(double value)
{
    if (mModel.setMinValue(value))
        update();
}

void MeteringView::setMaxValue(double value)
{
    if (mModel.setMaxValue(value))
        update();
}

void MeteringView::updateMeters(const float* decibels)
{
    if (mModel.updateMeters(decibels, length(), inLiveResize()))
        update();
}

void MeteringView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    update();
}

// The first size a widget gets has no valid old size and is not a drag, nor is a resize while
// hidden.
void MeteringView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Updates are dropped while the user drags the window's size.
    if (event->oldSize().isValid() && isVisible())
        mLiveResize.start();
}

// Qt counts y downward, the model upward: in a view 100 high, a press at y 30 reaches the model as
// 70.
void MeteringView::mousePressEvent(QMouseEvent* event)
{
    QPointF point = event->position();
    if (!isFlipped())
        point.setY(height() - point.y());
    mModel.mouseDown(point, QSizeF(size()));
    update();
}

// The origin is at the bottom left, so the far edge becomes the top. In a horizontal view 20 high,
// across 4 with a length of 11 gives a top of 20 - 15 = 5; in an upright view 100 high, the first
// 10 along give a top of 90.
QRectF MeteringView::mapRect(double along, double across, double alongLength,
                             double acrossLength) const
{
    if (mModel.orientation() == WBMeterModel::Orientation::Horizontal)
        return QRectF(along, height() - (across + acrossLength), alongLength, acrossLength);
    return QRectF(across, height() - (along + alongLength), acrossLength, alongLength);
}

// Empty and negative lengths are normal here: at a full level nothing is left of the track behind
// the bar.
void MeteringView::fill(QPainter& painter, double along, double across, double alongLength,
                        double acrossLength, const QColor& color) const
{
    if (alongLength <= 0.0 || acrossLength <= 0.0)
        return;
    painter.fillRect(mapRect(along, across, alongLength, acrossLength), color);
}

// Starts one pixel inside the indicator's frame, which drawFull begins at length + 2 - clipRoom.
void MeteringView::fillClipIndicator(QPainter& painter, double a, WBMeterModel::ClipFill clip) const
{
    const QColor color = clip == WBMeterModel::ClipFill::None  ? white(0.4)
                         : clip == WBMeterModel::ClipFill::Red ? kRed
                                                               : kDarkRed;
    fill(painter, length() + 3.0 - mModel.clipRoom(), a + 0.5, 4.5, 9.0, color);
}

void MeteringView::paintEvent(QPaintEvent*)
{
    // A new image holds no earlier meters to add to, so the model is marked dirty for a full
    // drawing. The first paint comes this way too, from a null image.
    if (mBacking.size() != size()) {
        mBacking = QImage(size(), QImage::Format_RGB32);
        mBacking.fill(palette().color(QPalette::Window));
        mModel.setDirty(true);
    }
    {
        // The inner block ends this painter before the image is drawn to the widget.
        QPainter painter(&mBacking);
        if (mModel.drawsMetersOnly())
            drawChanges(painter);
        else
            drawFull(painter);
    }
    // The differences are in the image now. A repaint without new values has none to add, so the
    // model is left dirty, as for a new image.
    mModel.setDirty(true);
    QPainter(this).drawImage(0, 0, mBacking);
}

void MeteringView::drawFull(QPainter& painter)
{
    const double len = length();
    const double c = mModel.clipRoom();
    const auto& values = mModel.meterValues();
    for (int i = 0; i < mModel.numChannels(); ++i) {
        const double a = mModel.trackEdge(i);
        // Sunken frames of one-point lines. A line at a half-point coordinate covers the pixel
        // below it: the track's frame runs from pixel 0 to length - 1 - C along, and from
        // a - 0.5 over 11 pixels across.
        auto frame = [&](double firstPixel, double lastPixel) {
            const QRect r =
                mapRect(firstPixel, a - 0.5, lastPixel - firstPixel + 1.0, 11.0).toRect();
            // Dark left and top, lighter right and bottom give the sunken look. The light lines
            // come later and win the two corners they share with dark ones.
            painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), white(0.37));
            painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), white(0.37));
            painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), white(0.53));
            painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), white(0.53));
        };
        frame(0.0, std::floor(len - 1.0 - c));
        if (mModel.hasClipIndicator())
            frame(std::floor(len + 2.0 - c), std::floor(len - 1.0));
        // Averages are at even places, peaks at the odd ones after them; a full drawing uses the
        // average. With length 100, no clip room and v 40, grey covers pixels 41 to 98 and green,
        // drawn last, 1 to 41.
        const double v = nearest(values[2 * std::size_t(i)]);
        fill(painter, v + 1.0, a + 0.5, len - 2.0 - v - c, 9.0, white(0.4));
        if (mModel.hasClipIndicator())
            fillClipIndicator(
                painter, a, WBMeterModel::fullRedrawClipFill(mModel.clipValues()[std::size_t(i)]));
        fill(painter, 1.0, a + 0.5, v + 1.0, 9.0, kGreen);
    }
}

// Assumes the image still shows the old values. The order within a channel matters: the old peak
// is erased first so that the bar can cover its place, and the new peak comes last so that it lies
// on top.
void MeteringView::drawChanges(QPainter& painter)
{
    const auto& values = mModel.meterValues();
    const auto& old = mModel.oldMeterValues();
    for (int i = 0; i < mModel.numChannels(); ++i) {
        const std::size_t k = 2 * std::size_t(i);
        const double a = mModel.trackEdge(i);
        const double oldAverage = nearest(old[k]);
        const double newAverage = nearest(values[k]);
        // The half is taken off again in peakLine: a peak of 60 becomes 60.5 and fills pixel 60.
        const double oldPeak = nearest(old[k + 1]) + 0.5;
        const double newPeak = nearest(values[k + 1]) + 0.5;
        const bool peakMoved = oldPeak != newPeak;
        // A line across the track at a half-point position covers the pixel below it.
        auto peakLine = [&](double at, const QColor& color) {
            fill(painter, at - 0.5, a + 0.5, 1.0, 9.0, color);
        };
        if (peakMoved)
            peakLine(oldPeak, white(0.4));
        // A rise adds green from the old end, but not before pixel 1, as pixel 0 is the frame: 0
        // to 5 fills 1 to 5. A fall from 45 to 40 turns 41 to 45 grey.
        if (newAverage > oldAverage)
            fill(painter, std::max(1.0, oldAverage), a + 0.5, newAverage - oldAverage, 9.0, kGreen);
        else if (newAverage < oldAverage)
            fill(painter, newAverage + 1.0, a + 0.5, oldAverage - newAverage, 9.0, white(0.4));
        const bool clipped = mModel.clipValues()[std::size_t(i)] == 1;
        // A peak that stayed put is redrawn just for clipping, which can begin without the line
        // moving.
        if (peakMoved)
            peakLine(newPeak, clipped ? kRed : white(0.8));
        else if (clipped)
            peakLine(newPeak, kRed);
        if (mModel.hasClipIndicator()) {
            // Moves the channel's clip state on, so it must be called once per channel and paint.
            // None means here that the indicator keeps its colour, while in a full drawing it is
            // painted grey.
            const WBMeterModel::ClipFill clip = mModel.advanceClipState(i);
            if (clip != WBMeterModel::ClipFill::None)
                fillClipIndicator(painter, a, clip);
        }
    }
}
