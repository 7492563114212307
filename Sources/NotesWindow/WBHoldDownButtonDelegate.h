#pragma once

class QMouseEvent;
class WBHoldDownButton;

// Told when a hold-down button is pressed and released.
class WBHoldDownButtonDelegate
{
public:
    virtual ~WBHoldDownButtonDelegate() = default;

    // After the button highlighted itself.
    virtual void holdDownButtonMouseDown(WBHoldDownButton* button, QMouseEvent* event) = 0;
    // After the highlight went, before the button decides whether the press was a click.
    virtual void holdDownButtonMouseUp(WBHoldDownButton* button, QMouseEvent* event) = 0;
};
