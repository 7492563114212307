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
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QString kHideEffectsKey = QStringLiteral("hideEffects");
}

WBMainWindow::WBMainWindow(WBUserDefaults& defaults, QWidget* parent)
    : WBPolishedWindow(parent, Qt::Window), mDefaults(defaults),
      mContent(new WBPolishedWindow(this))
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
    const int before = menuBarHeight();
    mMenuBar = menuBar;
    static_cast<QVBoxLayout*>(layout())->setMenuBar(menuBar);
    QRect frame = this->frame();
    frame.setHeight(frame.height() - before + menuBarHeight());
    layout()->activate();
    setFrame(frame);
}

int WBMainWindow::menuBarHeight() const
{
    if (!mMenuBar || mMenuBar->isNativeMenuBar())
        return 0;
    return mMenuBar->sizeHint().height();
}

QRect WBMainWindow::toggledFrame(const QRect& frame, bool effectsHidden, const QRect& visibleFrame,
                                 int menuBarHeight)
{
    const int difference = kShownHeight - kHiddenHeight;
    // Desktop coordinates grow downwards: the bottom edge moves by the difference and the
    // height is set.
    int bottom = frame.y() + frame.height();
    int height = kHiddenHeight + menuBarHeight;
    if (effectsHidden) {
        bottom += difference;
        const int visibleBottom = visibleFrame.y() + visibleFrame.height();
        if (visibleFrame.isValid() && bottom > visibleBottom)
            bottom = visibleBottom;
        height = kShownHeight + menuBarHeight;
    } else {
        bottom -= difference;
    }
    return QRect(frame.x(), bottom - height, frame.width(), height);
}

bool WBMainWindow::effectsHidden() const
{
    return mDefaults.boolForKey(kHideEffectsKey);
}

QRect WBMainWindow::visibleFrame() const
{
    const QScreen* screen = this->screen();
    return screen ? screen->availableGeometry() : QRect();
}

void WBMainWindow::setFrame(const QRect& frame)
{
    const QRect client = geometry();
    const QRect outer = frameGeometry();
    setGeometry(frame.adjusted(client.left() - outer.left(), client.top() - outer.top(),
                               client.right() - outer.right(), client.bottom() - outer.bottom()));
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
    }

    // The toggle inverts the flag again, so the stored state survives.
    mDefaults.setObject(kHideEffectsKey, !effectsHidden());
    toggleEffects();

    const QString name = QString::fromLatin1(kAutosaveName);
    if (const std::optional<QRect> stored = WBWindowFrameAutosave::storedFrame(mDefaults, name)) {
        // Screens come and go: a frame saved on one that is gone is brought back.
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens.append(screen->availableGeometry());
        setFrame(WBWindowFrameAutosave::reachableFrame(*stored, screens));
    } else {
        const QRect visible = visibleFrame();
        QRect centred = frame();
        centred.moveCenter(visible.center());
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
    const QRect frame = toggledFrame(this->frame(), hidden, visibleFrame(), menuBarHeight());
    mDefaults.setObject(kHideEffectsKey, !hidden);
    if (item)
        item->setText(hidden ? WBLocalizedString("Hide Effects")
                             : WBLocalizedString("Show Effects"));
    if (mEffectsArea)
        mEffectsArea->setVisible(hidden);
    // The window's minimum size follows the area at once, so the new height is not clamped.
    if (mContent->layout())
        mContent->layout()->activate();
    layout()->activate();
    setFrame(frame);
}

void WBMainWindow::saveFrame()
{
    if (!mAutosave || !isVisible())
        return;
    WBWindowFrameAutosave::storeFrame(mDefaults, QString::fromLatin1(kAutosaveName), frame(),
                                      visibleFrame());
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
