#pragma once

#include <QPushButton>

// A button that works with the mouse but never takes the keyboard focus.
class WBNotResponderButton : public QPushButton
{
    Q_OBJECT

public:
    explicit WBNotResponderButton(QWidget* parent = nullptr);
    explicit WBNotResponderButton(const QString& text, QWidget* parent = nullptr);
};
