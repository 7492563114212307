/*
 * Detaches a widget's direct children for deferred deletion, and renders a widget with its
 * children into an image at the screen's pixel density.
 */
#include "WBViewAdditions.h"

#include <QWidget>

namespace WBViewAdditions {

void removeSubviews(QWidget* view)
{
    const QList<QWidget*> children = view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
}

QImage imageFromContents(QWidget* view)
{
    const qreal ratio = view->devicePixelRatioF();
    // A 100 by 50 widget at ratio 2 gets 200 by 100 pixels.
    QImage image(view->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace WBViewAdditions
