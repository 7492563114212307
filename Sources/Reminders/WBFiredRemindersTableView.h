#pragma once

#include "WBFirstResponderTableView.h"

// The list of the fired-reminders window: one column, rows 52 pixels high, no header, grid or
// selection background (the row cells draw everything).
class WBFiredRemindersTableView : public WBFirstResponderTableView
{
    Q_OBJECT

public:
    explicit WBFiredRemindersTableView(QWidget* parent = nullptr);

    static constexpr int kRowHeight = 52;
};
