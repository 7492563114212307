/*
 * Loads two pairs of image sets once and picks one pair at each draw by whether the window is
 * active, leaving the drawing to the base class. The light pair is set at construction, so images
 * are in place before the first draw.
 */
#include "WBVolumeSliderCell.h"

#include "WBCellImageSet.h"

WBVolumeSliderCell::WBVolumeSliderCell(QWidget* parent) : WBCustomSliderCell(parent)
{
    mLightKnobImageSet = WBCellImageSet::imageSetWithName(QStringLiteral("vknob"), this);
    mLightBackgroundImageSet = WBCellImageSet::imageSetWithName(QStringLiteral("vslider"), this);
    mLightBackgroundImageSet->setCapWidth(5.0f);
    mDarkKnobImageSet = WBCellImageSet::imageSetWithName(QStringLiteral("vknob_l"), this);
    mDarkBackgroundImageSet = WBCellImageSet::imageSetWithName(QStringLiteral("vslider_l"), this);
    mDarkBackgroundImageSet->setCapWidth(5.0f);
    setKnobImageSet(mLightKnobImageSet);
    setBackgroundImageSet(mLightBackgroundImageSet);
}

void WBVolumeSliderCell::awakeFromNib()
{
    // QRect::bottom() is y + height - 1. From y 100 and height 20 it is 119, so the new y is 105
    // and the lower edge moves from 120 to 121. Each further call moves the slider down another
    // point.
    const QRect frame = geometry();
    setGeometry(frame.x(), frame.bottom() + 2 - 16, frame.width(), 16);
}

void WBVolumeSliderCell::drawWithFrame(QPainter& painter, const QRectF& frame)
{
    const bool keyWindow = window()->isActiveWindow();
    setKnobImageSet(keyWindow ? mDarkKnobImageSet : mLightKnobImageSet);
    setBackgroundImageSet(keyWindow ? mDarkBackgroundImageSet : mLightBackgroundImageSet);
    WBCustomSliderCell::drawWithFrame(painter, frame);
}
