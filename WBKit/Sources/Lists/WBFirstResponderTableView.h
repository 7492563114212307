#pragma once

#include <QTableView>

// A table that announces when it takes and gives up the keyboard focus
// (kWBWillBecomeFirstResponderNotification, kWBWillResignFirstResponderNotification), so that
// its row cells draw as active while it has the focus.
class WBFirstResponderTableView : public QTableView
{
    Q_OBJECT

public:
    explicit WBFirstResponderTableView(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
