/*
 * Both constructors switch off focus by Tab and by click, whichever way the button is made.
 */
#include "WBNotResponderButton.h"

WBNotResponderButton::WBNotResponderButton(QWidget* parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

WBNotResponderButton::WBNotResponderButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setFocusPolicy(Qt::NoFocus);
}
