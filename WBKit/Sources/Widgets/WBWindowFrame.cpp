#include "WBWindowFrame.h"

#include "WBWindowFrameAutosave.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {
// What the window manager put around the last window it framed: the best guess for the next
// one until the window manager has framed it.
QMargins gLastDecoration;
} // namespace

WBWindowFrame::WBWindowFrame(QWidget* window) : QObject(window), mWindow(window)
{
    window->installEventFilter(this);
}

QMargins WBWindowFrame::decoration() const
{
    // Asked of the window itself: the widget's own copy is only refreshed when it moves.
    if (mFramed && mHandle)
        return mHandle->frameMargins();
    return gLastDecoration;
}

QRect WBWindowFrame::frame() const
{
    if (mPending)
        return *mPending;
    return mWindow->geometry().marginsAdded(decoration());
}

void WBWindowFrame::setFrame(const QRect& frame)
{
    mPlacement = nullptr;
    p_setFrame(frame);
}

void WBWindowFrame::p_setFrame(const QRect& frame)
{
    const QMargins around = decoration();
    const QSize content = frame.size()
                              .shrunkBy(around)
                              .expandedTo(mWindow->minimumSize())
                              .boundedTo(mWindow->maximumSize());
    if (mFramed) {
        mPending.reset();
        mWindow->setGeometry(QRect(frame.topLeft() + QPoint(around.left(), around.top()), content));
        return;
    }
    // The window manager puts the frame's corner there; the size holds if the decoration is
    // the one guessed, and is set again once the window is framed.
    mPending = QRect(frame.topLeft(), content.grownBy(around));
    mWindow->resize(content);
    mWindow->move(frame.topLeft());
}

void WBWindowFrame::setContentSize(const QSize& size)
{
    if (mFramed) {
        mWindow->setGeometry(QRect(mWindow->geometry().topLeft(), size));
        return;
    }
    setFrame(QRect(frame().topLeft(), size.grownBy(decoration())));
}

QRect WBWindowFrame::p_reachable(const QRect& frame)
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    return WBWindowFrameAutosave::reachableFrame(frame, screens);
}

void WBWindowFrame::setAutosave(WBUserDefaults& defaults, const QString& name)
{
    mDefaults = &defaults;
    mName = name;
}

std::optional<QRect> WBWindowFrame::p_savedFrame() const
{
    if (!mDefaults)
        return std::nullopt;
    return WBWindowFrameAutosave::storedFrame(*mDefaults, mName);
}

void WBWindowFrame::restore(const std::function<QRect(const QRect& frame)>& placement)
{
    mAutosave = mDefaults != nullptr;
    if (const std::optional<QRect> saved = p_savedFrame()) {
        setFrame(p_reachable(*saved));
        return;
    }
    if (placement) {
        mPlacement = placement;
    } else {
        mPlacement = [this](const QRect& frame) {
            QRect centred = frame;
            if (const QScreen* screen = mWindow->screen())
                centred.moveCenter(screen->availableGeometry().center());
            return centred;
        };
    }
    p_setFrame(p_reachable(mPlacement(frame())));
}

void WBWindowFrame::p_save()
{
    if (!mAutosave || !mFramed || mPending || !mWindow->isVisible())
        return;
    const QScreen* screen = mWindow->screen();
    WBWindowFrameAutosave::storeFrame(*mDefaults, mName, frame(),
                                      screen ? screen->availableGeometry() : QRect());
}

void WBWindowFrame::p_framed()
{
    if (mFramed || !mHandle || !mHandle->isExposed() || !mWindow->isVisible())
        return;
    mFramed = true;
    const QMargins around = mHandle->frameMargins();
    if (!around.isNull())
        gLastDecoration = around;
    const std::optional<QRect> pending = std::exchange(mPending, std::nullopt);
    if (const auto placement = std::exchange(mPlacement, nullptr)) {
        // Placed by its size with a decoration that was guessed: placed again by the real one.
        const QRect placed = p_reachable(placement(frame()));
        if (frame() != placed)
            p_setFrame(placed);
    } else if (pending && frame() != *pending) {
        p_setFrame(*pending);
    }
    p_save();
}

bool WBWindowFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mWindow) {
        switch (event->type()) {
        case QEvent::Show:
            mFramed = false;
            if (mWindow->windowHandle() != mHandle) {
                if (mHandle)
                    mHandle->removeEventFilter(this);
                mHandle = mWindow->windowHandle();
                if (mHandle)
                    mHandle->installEventFilter(this);
            }
            break;
        case QEvent::Hide:
            mFramed = false;
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Close:
            p_save();
            break;
        default:
            break;
        }
    } else if (watched == mHandle && event->type() == QEvent::Expose && !mFramed) {
        // Where the window manager put the window, and its decoration, are known once the
        // window is on the screen: its place comes before.
        p_framed();
    }
    return QObject::eventFilter(watched, event);
}
