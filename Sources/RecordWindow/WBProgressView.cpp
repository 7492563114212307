/*
 * Draws a well 26 pixels high and shows one view at a time in it, which replaceContentView swaps
 * and resizeEvent keeps fitted to contentRect.
 */
#include "WBProgressView.h"

#include "WBImageCache.h"

#include <QPaintEvent>
#include <QPainter>

WBProgressView::WBProgressView(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(26);
}

QRect WBProgressView::contentRect() const
{
    // 5 above, 16 for the content and 5 below make up the fixed height of 26.
    return QRect(4, 5, width() - 8, 16);
}

void WBProgressView::replaceContentView(QWidget* view)
{
    if (view == mContent)
        return;
    if (mContent)
        mContent->hide();
    mContent = view;
    if (!view)
        return;
    if (view->parentWidget() != this)
        view->setParent(this);
    view->setGeometry(contentRect());
    // setParent hides a widget, so it has to be shown again.
    view->show();
}

void WBProgressView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (mContent)
        mContent->setGeometry(contentRect());
}

void WBProgressView::paintEvent(QPaintEvent* event)
{
    const QImage back = WBImageCache::image(QStringLiteral("progress_back"));
    if (back.isNull())
        return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The source rows are those being repainted, so a partial repaint lines up with the rest.
    const QRect r = event->rect();
    // One column of the image stretched across the rectangle.
    painter.drawImage(r, back, QRect(0, r.y(), 1, r.height()));
}
