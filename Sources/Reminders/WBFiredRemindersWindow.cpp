/*
 * Shows the table edge to edge on a patterned background and hands its two events, the Delete
 * command and closing, to callbacks set by its owner. It holds no reminders itself: the callbacks
 * change the list, and the owner then sets the height or closes the window. A callback that is not
 * set is skipped.
 */
#include "WBFiredRemindersWindow.h"

#include "WBFiredRemindersTableView.h"
#include "WBImageCache.h"
#include "WBLocalizedString.h"
#include "WBResponderChain.h"
#include "WBWindowFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QVBoxLayout>

WBFiredRemindersWindow::WBFiredRemindersWindow(WBUserDefaults& defaults, QWidget* parent)
    : QWidget(parent, Qt::Window), mFrame(new WBWindowFrame(this)),
      mTableView(new WBFiredRemindersTableView(this)),
      mDeleteAction(new QAction(WBLocalizedString("Delete"), this))
{
    setWindowTitle(WBLocalizedString("Reminder"));
    setObjectName(QStringLiteral("firedRemindersWindow"));
    QPalette palette = this->palette();
    const QImage pattern = WBImageCache::image(QStringLiteral("fired"));
    if (!pattern.isNull())
        palette.setBrush(QPalette::Window, QBrush(pattern));
    setPalette(palette);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mTableView);

    // The Edit menu's Delete, with its key, comes here; Backspace is the window's own.
    WBResponderChain::setSelector(mDeleteAction, "delete");
    mDeleteAction->setShortcut(QKeySequence(Qt::Key_Backspace));
    mDeleteAction->setShortcutContext(Qt::WindowShortcut);
    addAction(mDeleteAction);
    // The selection is checked at the moment of the command, because the shortcut can come while
    // no row is selected.
    connect(mDeleteAction, &QAction::triggered, this, [this] {
        if (validateDelete() && mDeleteSelected)
            mDeleteSelected();
    });

    // Room for one row: 52 for the row and 13 below it. It is set before the restore so that a
    // kept frame is applied over it.
    resize(320, 65);
    mFrame->setAutosave(defaults, QString::fromLatin1(kFrameAutosaveName));
    mFrame->restore();
}

WBFiredRemindersWindow::~WBFiredRemindersWindow() = default;

bool WBFiredRemindersWindow::validateDelete() const
{
    // The table has no selection model until a model is set on it.
    return mTableView->selectionModel() && mTableView->selectionModel()->hasSelection();
}

void WBFiredRemindersWindow::setContentHeight(int height)
{
    mFrame->setContentSize(QSize(width(), height));
}

void WBFiredRemindersWindow::closeEvent(QCloseEvent* event)
{
    // Dismissing the last row closes the window again from inside this close.
    if (!mClosing) {
        // Set before the callback, which can lead back here, and never cleared: mWillClose runs at
        // most once in the window's life.
        mClosing = true;
        if (mWillClose)
            mWillClose();
    }
    event->accept();
}
