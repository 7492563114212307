/*
 * Draws a three-ridged grip and turns a left-button drag on it into new sizes for the splitter's
 * first two panes; the press stores a grab offset that the later moves subtract.
 */
#include "WBDividerDragView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>

WBDividerDragView::WBDividerDragView(QSplitter* splitter, QWidget* parent)
    : QWidget(parent), mSplitter(splitter)
{
    setCursor(Qt::SplitHCursor);
    setFixedSize(sizeHint());
}

void WBDividerDragView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int top = height() / 2 - 5;
    for (int i = 0; i < 3; ++i) {
        const int x = 4 + i * 3;
        painter.setPen(QColor(0, 0, 0, 90));
        painter.drawLine(x, top, x, top + 10);
        painter.setPen(QColor(255, 255, 255, 150));
        painter.drawLine(x + 1, top, x + 1, top + 10);
    }
}

void WBDividerDragView::mousePressEvent(QMouseEvent* event)
{
    if (!mSplitter || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QList<int> sizes = mSplitter->sizes();
    const int divider = sizes.isEmpty() ? 0 : sizes.first();
    // The offset keeps the divider from jumping to the pointer: with the divider at 200, a press
    // at 195 stores -5, and a move to 245 then puts it at 250.
    mGrabOffset = mSplitter->mapFromGlobal(event->globalPosition().toPoint()).x() - divider;
}

void WBDividerDragView::mouseMoveEvent(QMouseEvent* event)
{
    if (!mSplitter || !(event->buttons() & Qt::LeftButton))
        return;
    const QList<int> sizes = mSplitter->sizes();
    if (sizes.size() < 2)
        return;
    const int total = sizes[0] + sizes[1];
    const int x = mSplitter->mapFromGlobal(event->globalPosition().toPoint()).x() - mGrabOffset;
    // With 800 to share, the first pane stops at its own minimum width or at 700.
    const int left = qBound(mSplitter->widget(0)->minimumWidth(), x, total - 100);
    mSplitter->setSizes({left, total - left});
}
