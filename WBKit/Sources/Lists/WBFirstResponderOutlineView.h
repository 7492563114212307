#pragma once

#include <QTreeView>

// A tree list that announces when it takes and gives up the keyboard focus, as
// WBFirstResponderTableView does, so that its row cells draw as active while it has the focus.
class WBFirstResponderOutlineView : public QTreeView
{
    Q_OBJECT

public:
    explicit WBFirstResponderOutlineView(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
