/*
 * Paints a button from the picture its image set picks. paintEvent() hands the widget's rectangle
 * to drawWithFrame(), which asks the set for an image, lays out the slices and then has
 * drawInteriorWithFrame() put the title over them. The set reads the pressed and enabled state
 * from its own cell pointer, so that must be this button for the picture to follow it.
 */
#include "WBCustomButtonCell.h"

#include "WBCellImageSet.h"
#include "WBProgrammingError.h"

#include <QPainter>

WBCustomButtonCell::WBCustomButtonCell(QWidget* parent) : QAbstractButton(parent) {}

void WBCustomButtonCell::setBackgroundImageSet(std::shared_ptr<WBCellImageSet> set)
{
    if (set == mBackgroundImageSet)
        return;
    mBackgroundImageSet = std::move(set);
    update();
}

void WBCustomButtonCell::setTitleVerticalOffset(float offset)
{
    mTitleVerticalOffset = offset;
    update();
}

void WBCustomButtonCell::setTitleColor(const QColor& color)
{
    mTitleColor = color;
    setTitle(text());
}

void WBCustomButtonCell::setTitle(const QString& title)
{
    setText(title);
    update();
}

QSize WBCustomButtonCell::sizeHint() const
{
    // A 40 pixel wide text with a 50 by 22 image gives 56 by 22, since the text counts with its 16
    // extra pixels.
    const QImage image = mBackgroundImageSet ? mBackgroundImageSet->image() : QImage();
    const int textWidth = fontMetrics().horizontalAdvance(text()) + 16;
    return QSize(qMax(textWidth, image.width()), image.isNull() ? 20 : image.height());
}

void WBCustomButtonCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawWithFrame(painter, QRectF(rect()));
}

void WBCustomButtonCell::drawWithFrame(QPainter& painter, const QRectF& frame)
{
    const QImage image = mBackgroundImageSet ? mBackgroundImageSet->image() : QImage();
    if (image.isNull())
        return;
    const double iw = image.width();
    const double ih = image.height();
    // The slices are drawn at the image's own height, never scaled vertically, so the widget has
    // to match it exactly.
    WBAssert(height() == ih,
             QStringLiteral("Button height and button background image height are different"));
    const double c = mBackgroundImageSet->capWidth();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (c == 0.0) {
        painter.drawImage(QRectF(0, 0, frame.width(), ih), image, QRectF(0, 0, iw, ih));
        return;
    }
    // The one-pixel column at x = c is stretched between the caps. At width 100 with caps of 10 it
    // covers 10 to 90.
    painter.drawImage(QRectF(c, 0, frame.width() - 2 * c, ih), image, QRectF(c, 0, 1, ih));
    painter.drawImage(QRectF(0, 0, c, ih), image, QRectF(0, 0, c, ih));
    painter.drawImage(QRectF(frame.width() - c, 0, c, ih), image, QRectF(iw - c, 0, c, ih));
    drawInteriorWithFrame(painter, frame);
}

void WBCustomButtonCell::drawInteriorWithFrame(QPainter& painter, const QRectF& frame)
{
    // The offset enters both y and height, so the centred text moves by one and a half times its
    // value: an offset of 2 lowers it by 3.
    const QRectF title(frame.x(), frame.y() + mTitleVerticalOffset, frame.width(),
                       frame.height() + mTitleVerticalOffset);
    painter.setPen(mTitleColor.isValid() ? mTitleColor : palette().color(QPalette::ButtonText));
    painter.setFont(font());
    painter.drawText(title, Qt::AlignCenter, text());
}
