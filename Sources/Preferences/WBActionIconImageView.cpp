/*
 * Shows one action icon and lets the user replace it from a menu or by a drop. Both ways end in
 * p_setIcon, which goes through setIconPath and then emits iconChosen, whereas a caller of
 * setIconPath gets no signal back. The menu starts empty: a pool task scans for applications and
 * puts what it finds into a promise, and a future watcher on the widget's thread turns the results
 * into menu items. Painting uses the scaled image kept by setIconPath, so it does not read the
 * icon file again.
 */
#include "WBActionIconImageView.h"

#include "WBImageCache.h"
#include "WBLocalizedString.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPromise>
#include <QStyle>
#include <QStyleOption>
#include <QThreadPool>
#include <QUrl>

#include <memory>

namespace {
// Side, in pixels, of the square an icon is fitted into, both on loading and on painting.
constexpr int kIconSize = 32;
} // namespace

WBActionIconImageView::WBActionIconImageView(QWidget* parent)
    : QWidget(parent), mMenu(new QMenu(WBLocalizedString("Icon Menu"), this))
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(WBLocalizedString("Drop an image or an application here, or click to choose an "
                                 "application's icon"));
    setAccessibleName(WBLocalizedString("Icon"));
    QFont font = mMenu->font();
    font.setPointSize(11);
    mMenu->setFont(font);
    // Connected before the scan starts, so that no result can arrive without a receiver.
    connect(&mWatcher, &QFutureWatcherBase::resultReadyAt, this,
            &WBActionIconImageView::p_addApplication);
    p_loadApplicationIconsToMenu();
}

WBActionIconImageView::~WBActionIconImageView()
{
    // The scan stops at its next entry; what it still finds goes nowhere.
    mScan.cancel();
}

void WBActionIconImageView::p_loadApplicationIconsToMenu()
{
    // QPromise can be moved but not copied, so a shared pointer holds it and the task copies that.
    // The task has no pointer to the widget and keeps the promise alive by itself, so it may
    // outlast the widget.
    auto promise = std::make_shared<QPromise<WBApplicationIcons::Application>>();
    mScan = promise->future();
    mWatcher.setFuture(mScan);
    // The worker reads files and makes images only; menu items are made on this thread.
    QThreadPool::globalInstance()->start([promise] {
        promise->start();
        WBApplicationIcons::scan([&promise] { return promise->isCanceled(); },
                                 [&promise](const WBApplicationIcons::Application& application) {
                                     promise->addResult(application);
                                 });
        promise->finish();
    });
}

bool WBActionIconImageView::isScanFinished() const
{
    return mScan.isFinished() && !mWatcher.isRunning();
}

void WBActionIconImageView::p_addApplication(int index)
{
    const WBApplicationIcons::Application application = mScan.resultAt(index);
    QAction* item =
        mMenu->addAction(QIcon(QPixmap::fromImage(application.icon.image)), application.title);
    // Only the path is captured; the image is read again from the file if the user picks the item.
    const QString path = application.icon.path;
    connect(item, &QAction::triggered, this, [this, path] { p_setIcon(path); });
}

void WBActionIconImageView::setIconPath(const QString& path)
{
    // The path is kept even when the file cannot be read; mImage then stays null and paintEvent
    // draws the fallback. The aspect ratio is kept, so a 64 by 16 image becomes 32 by 8, and
    // smaller images are enlarged: 16 by 16 becomes 32 by 32.
    mIconPath = path;
    mImage = QImage();
    if (!path.isEmpty()) {
        QImage image(path);
        if (!image.isNull())
            mImage =
                image.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    update();
}

void WBActionIconImageView::p_setIcon(const QString& path)
{
    setIconPath(path);
    emit iconChosen(path);
}

void WBActionIconImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = 1;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
    const QImage shown = mImage.isNull() ? WBImageCache::image(QStringLiteral("script")) : mImage;
    if (!shown.isNull()) {
        // At the hinted size of 52 by 52, a 32 by 32 icon starts at (52 - 32) / 2 = 10 on both
        // axes.
        const QSize size = shown.size().scaled(kIconSize, kIconSize, Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2),
                           size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, shown);
    }
    const QImage arrow = WBImageCache::image(QStringLiteral("downArrow"));
    if (!arrow.isNull())
        painter.drawImage(QPoint(width() - 10, height() - 10 - arrow.height() + 4), arrow);
}

void WBActionIconImageView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (isEnabled())
        mMenu->popup(mapToGlobal(QPoint(0, height())));
}

bool WBActionIconImageView::p_takesFile(const QList<QUrl>& urls)
{
    // Only the first file counts, and it is judged by its suffix in lower case, so ICON.PNG is
    // tested as png.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return false;
    const QString suffix = QFileInfo(urls.first().toLocalFile()).suffix().toLower();
    return WBApplicationIcons::iconFileExtensions().contains(suffix);
}

bool WBActionIconImageView::performDrop(const QList<QUrl>& urls)
{
    if (!p_takesFile(urls))
        return false;
    // A file without an icon is taken and changes nothing.
    if (const std::optional<WBIconRecord> record =
            WBApplicationIcons::iconRecordFromPath(urls.first().toLocalFile()))
        p_setIcon(record->path);
    return true;
}

void WBActionIconImageView::dragEnterEvent(QDragEnterEvent* event)
{
    if (isEnabled() && event->source() != this && event->mimeData()->hasUrls() &&
        p_takesFile(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WBActionIconImageView::dragMoveEvent(QDragMoveEvent* event)
{
    if (isEnabled() && event->source() != this && p_takesFile(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WBActionIconImageView::dropEvent(QDropEvent* event)
{
    if (event->source() == this || !performDrop(event->mimeData()->urls())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}
