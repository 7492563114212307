#include "WBMainWindow.h"

#include "WBLocalizedString.h"
#include "WBRecordWindowActions.h"
#include "WBRecorderMenu.h"
#include "WBResponderChain.h"
#include "WBUserDefaults.h"
#include "WBWindowFrameAutosave.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {
const QString kHideEffectsKey = QStringLiteral("hideEffects");
}

WBMainWindow::WBMainWindow(WBUserDefaults& defaults, QWidget* parent)
    : WBPolishedWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                   Qt::WindowCloseButtonHint),
      mDefaults(defaults), mContent(new WBPolishedWindow(this))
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
    setFrame(frame());
}

int WBMainWindow::menuBarHeight() const
{
    if (!mMenuBar || mMenuBar->isNativeMenuBar())
        return 0;
    return mMenuBar->sizeHint().height();
}

QRect WBMainWindow::toggledFrame(const QRect& frame, bool effectsHidden, const QRect& visibleFrame,
                                 int menuBarHeight, const QMargins& decoration)
{
    const int difference = kShownHeight - kHiddenHeight;
    const int around = menuBarHeight + decoration.top() + decoration.bottom();
    // Desktop coordinates grow downwards: the bottom edge moves by the difference and the
    // height is set.
    int bottom = frame.y() + frame.height();
    int height = kHiddenHeight + around;
    if (effectsHidden) {
        bottom += difference;
        const int visibleBottom = visibleFrame.y() + visibleFrame.height();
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
    // Asked of the window itself: the widget's own copy is only refreshed when it moves.
    const QWindow* window = windowHandle();
    return window ? window->frameMargins() : QMargins();
}

QRect WBMainWindow::frame() const
{
    return geometry().marginsAdded(decoration());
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
    if (height > maximumHeight()) {
        setMaximumHeight(height);
        setMinimumHeight(height);
    } else {
        setMinimumHeight(height);
        setMaximumHeight(height);
    }
    const QMargins around = decoration();
    if (around.isNull()) {
        // The decoration is not known yet: the window manager puts the frame's corner there.
        resize(width(), height);
        move(frame.topLeft());
    } else {
        setGeometry(
            QRect(frame.topLeft() + QPoint(around.left(), around.top()), QSize(width(), height)));
    }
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
    toggleEffects();

    const QString name = QString::fromLatin1(kAutosaveName);
    if (const std::optional<QRect> stored = WBWindowFrameAutosave::storedFrame(mDefaults, name)) {
        // The size follows the effects state; screens come and go: a frame saved on one that
        // is gone is brought back.
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens.append(screen->availableGeometry());
        setFrame(WBWindowFrameAutosave::reachableFrame(QRect(stored->topLeft(), frame().size()),
                                                       screens));
    } else {
        QRect centred = frame();
        centred.moveCenter(visibleFrame().center());
        setFrame(centred);
    }
    mAutosave = true;
}

void WBMainWindow::toggleEffects()
{
    QAction* item =
        mMainMenu ? WBRecorderMenu::itemAt(*mMainMenu, WBRecorderMenu::kEffectsToggleItemIndex)
                  : nullptr;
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

void WBMainWindow::saveFrame()
{
    // Until the window is on the screen its place and decoration are only asked for.
    const QWindow* window = windowHandle();
    if (!mAutosave || !isVisible() || !window || !window->isExposed())
        return;
    WBWindowFrameAutosave::storeFrame(mDefaults, QString::fromLatin1(kAutosaveName), frame(),
                                      visibleFrame());
}

void WBMainWindow::showEvent(QShowEvent* event)
{
    WBPolishedWindow::showEvent(event);
    // Where the window manager put it is known once it is on the screen.
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
}

bool WBMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose)
        QMetaObject::invokeMethod(this, &WBMainWindow::saveFrame, Qt::QueuedConnection);
    return WBPolishedWindow::eventFilter(watched, event);
}

void WBMainWindow::moveEvent(QMoveEvent* event)
{
    WBPolishedWindow::moveEvent(event);
    saveFrame();
}

void WBMainWindow::resizeEvent(QResizeEvent* event)
{
    WBPolishedWindow::resizeEvent(event);
    saveFrame();
}

void WBMainWindow::closeEvent(QCloseEvent* event)
{
    saveFrame();
    emit windowWillClose();
    event->accept();
}
