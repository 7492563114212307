#pragma once

#include "HorizontalMeteringView.h"

#include <QBrush>
#include <QPixmap>

#include <functional>
#include <utility>

// The recorder window's one-channel level bar, fed by the capture engine's level notification.
class WBRecordingLevelView : public HorizontalMeteringView
{
    Q_OBJECT

public:
    // The capture engine's level reading: average, then peak, in decibels.
    using LevelSource = std::function<std::pair<float, float>()>;

    explicit WBRecordingLevelView(QWidget* parent = nullptr);

    void setLevelSource(LevelSource source) { mLevelSource = std::move(source); }
    bool isFlipped() const override { return true; }

    // The fills of the bar and of its part above 80 %: the images "meterbar" and
    // "meterbar_red", or plain colours while those are not installed.
    const QBrush& patternColor() const { return mPatternColor; }
    const QBrush& clipPatternColor() const { return mClipPatternColor; }

    void powerLevelDidUpdate();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawBackground(QPainter& painter, double w);

    QBrush mPatternColor;
    QBrush mClipPatternColor;
    QPixmap mGroove;
    LevelSource mLevelSource;
};
