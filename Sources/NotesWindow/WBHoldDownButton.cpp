/*
 * Turns a left press and its release into two delegate calls, then into clicked() when the release
 * comes soon enough. mPressed pairs the two, so a release without an accepted press is ignored.
 */
#include "WBHoldDownButton.h"

#include "WBHoldDownButtonDelegate.h"

#include <QElapsedTimer>
#include <QMouseEvent>

namespace {

double steadySeconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

WBHoldDownButton::WBHoldDownButton(QWidget* parent) : WBPlayerButton(parent), mClock(steadySeconds)
{
}

void WBHoldDownButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        event->ignore();
        return;
    }
    // The button's own tracking is not run: the press and the release decide.
    mPressed = true;
    setClickTime(mClock());
    setDown(true);
    if (mDelegate)
        mDelegate->holdDownButtonMouseDown(this, event);
}

void WBHoldDownButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !mPressed) {
        event->ignore();
        return;
    }
    mPressed = false;
    setDown(false);
    if (mDelegate)
        mDelegate->holdDownButtonMouseUp(this, event);
    // Read after the delegate's call, so time spent there counts too: pressed at 5.00, a reading
    // of 5.15 clicks and 5.25 does not.
    if (mClock() - clickTime() < kClickInterval)
        emit clicked();
}

void WBHoldDownButton::mouseMoveEvent(QMouseEvent* event)
{
    // Swallowed, so moving off the button does not lift it.
    event->accept();
}
