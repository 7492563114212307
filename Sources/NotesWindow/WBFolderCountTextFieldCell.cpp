/*
 * Measures and paints a badge with one and the same font, so a frame made from the measured width
 * fits the centred number with about 7 units on either side.
 */
#include "WBFolderCountTextFieldCell.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

WBFolderCountTextFieldCell::WBFolderCountTextFieldCell()
{
    mFont.setPixelSize(11);
    mFont.setBold(true);
}

double WBFolderCountTextFieldCell::widthForText() const
{
    return std::ceil(QFontMetricsF(mFont).horizontalAdvance(mText)) + 14.0;
}

void WBFolderCountTextFieldCell::drawWithFrame(QPainter& painter, const QRectF& frame) const
{
    painter.save();
    if (!mBackgroundImage.isNull()) {
        const double w = mBackgroundImage.width();
        const double h = mBackgroundImage.height();
        // The caps keep their width and one middle column is stretched between them: a picture 21
        // wide gives c = 10, so in a frame 30 wide the caps take 10 each and column 10 fills the
        // remaining 10.
        const double c = std::floor(w * 0.5);
        const double x = frame.x();
        const double y = frame.y() + 1;
        painter.setOpacity(mAlpha);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QRectF(x, y, c, 15), mBackgroundImage, QRectF(0, 0, c, h));
        painter.drawImage(QRectF(x + c, y, frame.width() - w + 1, 15), mBackgroundImage,
                          QRectF(c, 0, 1, h));
        painter.drawImage(QRectF(x + frame.width() - c, y, c, 15), mBackgroundImage,
                          QRectF(c + 1, 0, c, h));
        // The alpha is for the picture alone; the number is drawn opaque.
        painter.setOpacity(1.0);
    }
    painter.setFont(mFont);
    painter.setPen(mTextColor);
    painter.drawText(frame.translated(0, 1), Qt::AlignCenter, mText);
    painter.restore();
}
