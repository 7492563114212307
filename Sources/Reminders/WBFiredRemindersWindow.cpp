#include "WBFiredRemindersWindow.h"

#include "WBFiredRemindersTableView.h"
#include "WBImageCache.h"
#include "WBLocalizedString.h"
#include "WBResponderChain.h"
#include "WBWindowFrameAutosave.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QScreen>
#include <QVBoxLayout>

WBFiredRemindersWindow::WBFiredRemindersWindow(WBUserDefaults& defaults, QWidget* parent)
    : QWidget(parent, Qt::Window), mDefaults(defaults),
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
    connect(mDeleteAction, &QAction::triggered, this, [this] {
        if (validateDelete() && mDeleteSelected)
            mDeleteSelected();
    });

    resize(320, 65);
    if (const std::optional<QRect> frame = WBWindowFrameAutosave::storedFrame(
            mDefaults, QString::fromLatin1(kFrameAutosaveName))) {
        setGeometry(*frame);
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        setGeometry(frame);
    }
}

WBFiredRemindersWindow::~WBFiredRemindersWindow() = default;

bool WBFiredRemindersWindow::validateDelete() const
{
    return mTableView->selectionModel() && mTableView->selectionModel()->hasSelection();
}

void WBFiredRemindersWindow::saveFrame() const
{
    const QScreen* screen = this->screen();
    WBWindowFrameAutosave::storeFrame(mDefaults, QString::fromLatin1(kFrameAutosaveName),
                                      geometry(), screen ? screen->availableGeometry() : QRect());
}

void WBFiredRemindersWindow::closeEvent(QCloseEvent* event)
{
    // Dismissing the last row closes the window again from inside this close.
    if (!mClosing) {
        mClosing = true;
        saveFrame();
        if (mWillClose)
            mWillClose();
    }
    event->accept();
}
