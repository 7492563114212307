/*
 * Keeps a window of fixed size whose height follows one stored flag, the effects area being shown
 * or hidden. toggleEffects works out the new frame with toggledFrame, flips the flag, shows or
 * hides the area and calls setFrame, which takes the height from windowHeight and passes the frame
 * to mFrame. setUp runs the same path once to bring the window in line with the stored flag. The
 * menu bar and the effects area have to be set before setUp, which depends on both.
 */
#include "WBMainWindow.h"

#include "WBLocalizedString.h"
#include "WBRecordWindowActions.h"
#include "WBRecorderMenu.h"
#include "WBResponderChain.h"
#include "WBUserDefaults.h"
#include "WBWindowFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QString kHideEffectsKey = QStringLiteral("hideEffects");
}

WBMainWindow::WBMainWindow(WBUserDefaults& defaults, QWidget* parent)
    : WBPolishedWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                   Qt::WindowCloseButtonHint),
      mDefaults(defaults), mContent(new WBPolishedWindow(this)), mFrame(new WBWindowFrame(this))
{
    setWindowTitle(QStringLiteral("Warblet"));
    mContent->setObjectName(QStringLiteral("contentView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mContent);
}

void WBMainWindow::setMenuBar(QMenuBar* menuBar)
{
    mMenuBar = menuBar;
    static_cast<QVBoxLayout*>(layout())->setMenuBar(menuBar);
    layout()->activate();
    // The frame is the same, but setFrame fixes the height anew, now that menuBarHeight counts the
    // bar.
    setFrame(frame());
}

int WBMainWindow::menuBarHeight() const
{
    // A native menu bar is drawn outside the window and takes no room in it.
    if (!mMenuBar || mMenuBar->isNativeMenuBar())
        return 0;
    return mMenuBar->sizeHint().height();
}

QRect WBMainWindow::toggledFrame(const QRect& frame, bool effectsHidden, const QRect& visibleFrame,
                                 int menuBarHeight, const QMargins& decoration)
{
    // With no menu bar or decoration, a frame at y 100 with the area hidden has its bottom at 206.
    // Showing adds 332 - 106 = 226: the bottom is 432, the height 332 and the top still 100. If
    // the visible frame ends at 400, the bottom stops there and the top moves up to 68.
    const int difference = kShownHeight - kHiddenHeight;
    const int around = menuBarHeight + decoration.top() + decoration.bottom();
    // Desktop coordinates grow downwards: the bottom edge moves by the difference and the
    // height is set.
    int bottom = frame.y() + frame.height();
    int height = kHiddenHeight + around;
    if (effectsHidden) {
        bottom += difference;
        const int visibleBottom = visibleFrame.y() + visibleFrame.height();
        // With no screen, visibleFrame gives an invalid rectangle, whose bottom of 0 would pull
        // the window off the top.
        if (visibleFrame.isValid() && bottom > visibleBottom)
            bottom = visibleBottom;
        height = kShownHeight + around;
    } else {
        bottom -= difference;
    }
    return QRect(frame.x(), bottom - height, frame.width(), height);
}

bool WBMainWindow::effectsHidden() const
{
    return mDefaults.boolForKey(kHideEffectsKey);
}

int WBMainWindow::windowHeight() const
{
    return (effectsHidden() ? kHiddenHeight : kShownHeight) + menuBarHeight();
}

QMargins WBMainWindow::decoration() const
{
    return mFrame->decoration();
}

QRect WBMainWindow::frame() const
{
    return mFrame->frame();
}

QRect WBMainWindow::visibleFrame() const
{
    const QScreen* screen = this->screen();
    return screen ? screen->availableGeometry() : QRect();
}

void WBMainWindow::setFrame(const QRect& frame)
{
    // A fixed size: the window manager offers neither resizing nor maximizing.
    const int height = windowHeight();
    // The limit that gives way moves first, so that the minimum doesn't exceed the maximum: going
    // from 106 to 332 raises the maximum before the minimum, going back lowers the minimum first.
    if (height > maximumHeight()) {
        setMaximumHeight(height);
        setMinimumHeight(height);
    } else {
        setMinimumHeight(height);
        setMaximumHeight(height);
    }
    mFrame->setFrame(frame);
}

void WBMainWindow::setUp(WBResponderChain* mainMenu, WBRecordWindowActions* actions)
{
    mMainMenu = mainMenu;
    if (mainMenu) {
        WBResponderChain::Responder responder;
        responder.perform = [this, actions](const QString& selector, QAction* item) {
            if (selector == QLatin1String("toggleEffects")) {
                toggleEffects();
                return true;
            }
            // Claimed even without an actions controller: the item then does nothing, and validate
            // answers false for it.
            if (selector == QLatin1String("performActionWithMenuItem")) {
                if (actions)
                    actions->performActionWithMenuItem(item);
                return true;
            }
            if (selector == QLatin1String("showActionsMenu")) {
                if (actions)
                    actions->showActionsMenu(this);
                return true;
            }
            return false;
        };
        responder.validate = [actions](const QString& selector,
                                       QAction* item) -> std::optional<bool> {
            if (selector == QLatin1String("toggleEffects"))
                return true;
            if (selector == QLatin1String("performActionWithMenuItem") ||
                selector == QLatin1String("showActionsMenu")) {
                return actions && actions->validateMenuItem(item);
            }
            return std::nullopt;
        };
        mainMenu->addResponder(this, responder);
        // The keys of a menu's items work where the menu is shown: with no menu bar, the menus
        // belong to the window, so that their keys work while it is active.
        if (!mMenuBar) {
            for (QMenu* menu : mainMenu->menus())
                addAction(menu->menuAction());
        }
    }

    // The toggle inverts the flag again, so the stored state survives.
    mDefaults.setObject(kHideEffectsKey, !effectsHidden());
    // With the flag stored as hidden, the line above makes it false; toggleEffects then finds a
    // shown area, hides it and stores true again.
    toggleEffects();

    // The size follows the effects state; screens come and go: a frame saved on one that is
    // gone is brought back.
    mFrame->setAutosave(mDefaults, QString::fromLatin1(kAutosaveName));
    mFrame->restore();
}

void WBMainWindow::toggleEffects()
{
    QAction* item =
        mMainMenu ? WBRecorderMenu::itemAt(*mMainMenu, WBRecorderMenu::kEffectsToggleItemIndex)
                  : nullptr;
    // The old state is read once here: toggledFrame needs it, while the flag has to be flipped
    // before setFrame, whose height comes from windowHeight.
    const bool hidden = effectsHidden();
    const QRect frame =
        toggledFrame(this->frame(), hidden, visibleFrame(), menuBarHeight(), decoration());
    mDefaults.setObject(kHideEffectsKey, !hidden);
    if (item)
        item->setText(hidden ? WBLocalizedString("Hide Effects")
                             : WBLocalizedString("Show Effects"));
    if (mEffectsArea)
        mEffectsArea->setVisible(hidden);
    setFrame(frame);
}

void WBMainWindow::closeEvent(QCloseEvent* event)
{
    // Sent before the event is accepted, so directly connected receivers still find the window in
    // place.
    emit windowWillClose();
    event->accept();
}
