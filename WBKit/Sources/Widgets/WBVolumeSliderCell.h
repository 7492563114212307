#pragma once

#include "WBCustomSliderCell.h"

// The volume slider: knob "vknob" on the bar "vslider", or their "_l" forms while its window
// is active.
class WBVolumeSliderCell : public WBCustomSliderCell
{
    Q_OBJECT

public:
    explicit WBVolumeSliderCell(QWidget* parent = nullptr);

    // Fits the slider placed by a layout: one point lower, 16 points high.
    void awakeFromNib();

protected:
    void drawWithFrame(QPainter& painter, const QRectF& frame) override;

private:
    std::shared_ptr<WBCellImageSet> mDarkKnobImageSet;
    std::shared_ptr<WBCellImageSet> mLightKnobImageSet;
    std::shared_ptr<WBCellImageSet> mLightBackgroundImageSet;
    std::shared_ptr<WBCellImageSet> mDarkBackgroundImageSet;
};
