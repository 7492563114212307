/*
 * Shows a toolbar above one exchangeable view, in a window whose size is set by code and not by
 * the user. Each call of setSizeAnimated() ends in finished, at once or after the animation,
 * unless a newer call or closing cuts it short. The window deletes itself on closing, after
 * announcing it with windowWillClose.
 */
#include "WBPreferencesWindow.h"

#include "WBReadableColors.h"
#include "WBWindowFrame.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

WBPreferencesWindow::WBPreferencesWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      mToolbar(new QToolBar(this)), mLayout(new QVBoxLayout(this)),
      mAnimation(new QVariantAnimation(this)), mFrame(new WBWindowFrame(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The panes' fields, lists and pop-ups inherit a selection that their text reads on.
    WBReadableColors::makeSelectionReadable(this);
    mLayout->setContentsMargins(0, 0, 0, 0);
    mLayout->setSpacing(0);
    // Keeps the layout from setting size limits of its own, which would interfere with the fixed
    // sizes of the animation.
    mLayout->setSizeConstraint(QLayout::SetNoConstraint);
    mToolbar->setObjectName(QStringLiteral("Preferences"));
    mToolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    mToolbar->setMovable(false);
    mToolbar->setFloatable(false);
    mToolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    mToolbar->setIconSize(QSize(32, 32));
    mLayout->addWidget(mToolbar);
    // The layout holds the toolbar at index 0 and either this stretch or the content view at index
    // 1; setContentView() relies on that.
    mLayout->addStretch(1);
    setFixedSize(450, toolbarHeight() + 300);

    mAnimation->setDuration(kAnimationMs);
    mAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    // Each step fixes the size anew, so the window cannot be resized by hand in between.
    connect(mAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setFixedSize(value.toSize()); });
    connect(mAnimation, &QVariantAnimation::finished, this, &WBPreferencesWindow::finished);
}

WBPreferencesWindow::~WBPreferencesWindow() = default;

int WBPreferencesWindow::toolbarHeight() const
{
    // isHidden() is false before the window is first shown, so the height is already right for the
    // first measurement.
    return mToolbar->isHidden() ? 0 : mToolbar->sizeHint().height();
}

void WBPreferencesWindow::setContentView(QWidget* view)
{
    if (view == mContentView)
        return;
    if (mContentView) {
        // Removed, not deleted: the caller may bring the view back. Index 1 is then empty, and
        // deleting the null that takeAt(1) returns does nothing.
        mLayout->removeWidget(mContentView);
        mContentView->hide();
    }
    mContentView = view;
    // The view takes the place of the stretch below the toolbar.
    delete mLayout->takeAt(1);
    if (view) {
        view->setParent(this);
        mLayout->addWidget(view, 1);
        view->show();
    } else {
        mLayout->addStretch(1);
    }
}

void WBPreferencesWindow::setSizeAnimated(const QSize& size)
{
    // Stopping midway emits no finished, so an interrupted resize does not report; the new one
    // starts from the size reached.
    mAnimation->stop();
    if (!isVisible() || size == this->size()) {
        setFixedSize(size);
        emit finished();
        return;
    }
    mAnimation->setStartValue(this->size());
    mAnimation->setEndValue(size);
    mAnimation->start();
}

void WBPreferencesWindow::centre()
{
    QRect frame = mFrame->frame();
    if (const QScreen* screen = this->screen())
        frame.moveCenter(screen->availableGeometry().center());
    mFrame->setFrame(frame);
}

bool WBPreferencesWindow::isAnimating() const
{
    return mAnimation->state() == QAbstractAnimation::Running;
}

void WBPreferencesWindow::keyPressEvent(QKeyEvent* event)
{
    // Arrives here if the focused control has not used the key itself.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WBPreferencesWindow::closeEvent(QCloseEvent* event)
{
    // Stopped first, so that no finished follows once the listeners of windowWillClose have let
    // the views go.
    mAnimation->stop();
    emit windowWillClose();
    QWidget::closeEvent(event);
}
