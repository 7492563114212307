/*
 * Mirrors the controller's current action: its change signal leads to updateButton, which sets the
 * icon and passes the title to setTitle. The full title is kept apart from the shown text, so
 * widening the button brings back letters that were cut.
 */
#include "WBActionButton.h"

#include "WBAction.h"
#include "WBActiveActionsController.h"

#include <QFontMetrics>
#include <QPixmap>

WBActionButton::WBActionButton(WBActiveActionsController* controller, QWidget* parent)
    : QToolButton(parent)
{
    QFont small = font();
    small.setPointSize(10);
    setFont(small);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    setController(controller);
}

void WBActionButton::setController(WBActiveActionsController* controller)
{
    // Dropping the old link first keeps a former controller from updating the button.
    disconnect(mConnection);
    mController = controller;
    if (controller)
        mConnection = connect(controller, &WBActiveActionsController::currentActionChanged, this,
                              &WBActionButton::updateButton);
    updateButton();
}

void WBActionButton::updateButton()
{
    WBAction* action = mController ? mController->currentAction() : nullptr;
    setTitle(action ? action->displayName() : QString());
    const QImage image = action ? action->imageFromIconPath() : QImage();
    setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
}

void WBActionButton::setTitle(const QString& title)
{
    mTitle = title;
    setToolTip(title);
    p_elide();
}

void WBActionButton::resizeEvent(QResizeEvent* event)
{
    QToolButton::resizeEvent(event);
    p_elide();
}

void WBActionButton::p_elide()
{
    // Six pixels stay free; a button narrower than that gets a width of 0, not a negative one.
    setText(fontMetrics().elidedText(mTitle, Qt::ElideRight, qMax(0, width() - 6)));
}
