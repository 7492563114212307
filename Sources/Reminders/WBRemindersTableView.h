#pragma once

#include <QTableView>

// The reminders list: one column of two-line rows; "No Reminders" in large grey letters over
// an empty list.
class WBRemindersTableView : public QTableView
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 56;

    explicit WBRemindersTableView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
