/*
 * Draws a button from one small image in three slices: the caps keep their size and a strip one
 * pixel wide is stretched between them, so the button can be as wide as its title needs. Measuring
 * and drawing share titleFont, so the width fits the letters drawn.
 */
#include "WBFiredReminderButtonCell.h"

#include "WBImageCache.h"
#include "WBReadableColors.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

WBFiredReminderButtonCell::WBFiredReminderButtonCell(const QString& title) : mTitle(title) {}

QFont WBFiredReminderButtonCell::titleFont()
{
    QFont font;
    font.setPointSizeF(8);
    font.setBold(true);
    return font;
}

int WBFiredReminderButtonCell::preferredWidth() const
{
    // Rounded up so that a fraction of a pixel does not cut the title: an advance of 40.2 gives
    // 66.
    return int(std::ceil(QFontMetricsF(titleFont()).horizontalAdvance(mTitle) + 25));
}

void WBFiredReminderButtonCell::drawWithFrame(QPainter* painter, const QRect& frame,
                                              bool highlighted) const
{
    const QImage image = WBImageCache::image(highlighted ? QStringLiteral("firedReminderButton_p")
                                                         : QStringLiteral("firedReminderButton_n"));
    const int x = frame.x();
    const int y = frame.y();
    const int w = frame.width();
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!image.isNull()) {
        painter->drawImage(QRect(x, y, 6, 14), image, QRect(0, 0, 6, 14));
        // In a frame 60 wide, column 7 of the image is stretched over the 48 pixels between the
        // caps.
        painter->drawImage(QRect(x + 6, y, w - 12, 14), image, QRect(7, 0, 1, 14));
        painter->drawImage(QRect(x + w - 6, y, 6, 14), image, QRect(9, 0, 6, 14));
    }
    const QImage arrow = WBImageCache::image(QStringLiteral("whiteArrow"));
    if (!arrow.isNull())
        painter->drawImage(QRect(x + w - 13, y + 5, 5, 4), arrow, QRect(0, 0, 5, 4));
    painter->setFont(titleFont());
    // White, unless the face it is drawn on is too light for it where it is lightest; the face
    // is shaded, so the title keeps its contrast all over it.
    const QColor face = WBReadableColors::lightestIn(image, QColor(Qt::black), QRect(7, 2, 1, 10));
    painter->setPen(
        WBReadableColors::textOn(Qt::white, face, WBReadableColors::kSelectionContrast));
    // The box is 8 narrower than the button and its middle lies 7 left of the button's, which
    // keeps the title away from the arrow.
    const QRect titleFrame = frame.adjusted(-3, 1, -3 - 8, 1);
    painter->drawText(
        titleFrame, Qt::AlignCenter,
        painter->fontMetrics().elidedText(mTitle, Qt::ElideRight, titleFrame.width()));
    painter->restore();
}
