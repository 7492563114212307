#pragma once

class QFocusEvent;
class QWidget;

// Posted by the first-responder list views, with the view as object and no user info, when
// they take or give up the keyboard focus; their row cells follow them.
inline constexpr const char* kWBWillBecomeFirstResponderNotification =
    "WB_WL_WILL_BECOME_FIRSTRESPONDER_NOTIFICATION";
inline constexpr const char* kWBWillResignFirstResponderNotification =
    "WB_WL_WILL_RESIGN_FIRSTRESPONDER_NOTIFICATION";

// Posts the notification that a focus event of view stands for. A view keeps the focus of its
// window while the window is in the background or a popup menu is open, so the focus events
// of those two reasons post nothing.
void WBPostFirstResponderChange(const QWidget* view, const QFocusEvent* event);
