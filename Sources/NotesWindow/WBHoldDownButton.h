#pragma once

#include "WBPlayerButton.h"

#include <functional>

class WBHoldDownButtonDelegate;

// A player button that tells its delegate when it is pressed and released, so that holding it
// can do something else than clicking it: a release less than 0.2 s after the press is a
// click (the button's clicked signal); a longer hold is not.
class WBHoldDownButton : public WBPlayerButton
{
    Q_OBJECT

public:
    // Seconds on a steady clock.
    using Clock = std::function<double()>;
    static constexpr double kClickInterval = 0.2;

    explicit WBHoldDownButton(QWidget* parent = nullptr);

    // Not owned.
    WBHoldDownButtonDelegate* delegate() const { return mDelegate; }
    void setDelegate(WBHoldDownButtonDelegate* delegate) { mDelegate = delegate; }
    // The clock the press is timed on; a steady clock by default.
    void setClock(Clock clock) { mClock = std::move(clock); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    double clickTime() const { return mClickTime; }
    void setClickTime(double time) { mClickTime = time; }

    WBHoldDownButtonDelegate* mDelegate = nullptr;
    Clock mClock;
    double mClickTime = 0.0;
    bool mPressed = false;
};
