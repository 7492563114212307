#pragma once

#include "WBMeterModel.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

// Level meters standing upright side by side: per channel a track with the average as a
// green bar, the peak as a line and an optional clip indicator. Paints incrementally: after
// an update only what changed since the previous one.
class MeteringView : public QWidget
{
    Q_OBJECT

public:
    explicit MeteringView(QWidget* parent = nullptr);

    int numChannels() const { return mModel.numChannels(); }
    virtual void setNumChannels(int count);
    void setHasClipIndicator(bool hasClip);
    void setMinDB(double dB);
    void setMaxDB(double dB);
    void setMinValue(double value);
    void setMaxValue(double value);
    float pixelForValueInSize(double value, int size) const
    {
        return mModel.pixelForValueInSize(value, size);
    }
    // 2 x numChannels values in decibels: average then peak of each channel.
    virtual void updateMeters(const float* decibels);
    void setDirty(bool dirty) { mModel.setDirty(dirty); }

    const WBMeterModel& model() const { return mModel; }
    // Bounds' size along the tracks.
    double length() const;
    // The view's own coordinates run upward unless it is flipped.
    virtual bool isFlipped() const { return false; }
    bool inLiveResize() const { return mLiveResize.isActive(); }

protected:
    MeteringView(WBMeterModel::Orientation orientation, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    WBMeterModel mModel;

private:
    double crossSize() const;
    // A rectangle given along and across the tracks, in the unflipped coordinates of the
    // meter, as a rectangle of the widget.
    QRectF mapRect(double along, double across, double alongLength, double acrossLength) const;
    void fill(QPainter& painter, double along, double across, double alongLength,
              double acrossLength, const QColor& color) const;
    void drawFull(QPainter& painter);
    void drawChanges(QPainter& painter);
    void fillClipIndicator(QPainter& painter, double a, WBMeterModel::ClipFill fill) const;

    QImage mBacking;
    QTimer mLiveResize;
};
