/*
 * Shows an image centred in a label and keeps the QImage beside the pixmap made from it.
 */
#include "WBClickthroughImageView.h"

#include <QPixmap>

WBClickthroughImageView::WBClickthroughImageView(QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAlignment(Qt::AlignCenter);
}

void WBClickthroughImageView::setImage(const QImage& image)
{
    mImage = image;
    setPixmap(QPixmap::fromImage(image));
}
