#pragma once

#include <QToolButton>

// One weekday of the reminder sheet's row: a toggle whose chosen state is plain to see, drawn
// in the selection colours of the palette (highlight, highlighted text) while it is on, its
// title as readable there as selected text.
class WBWeekdayToggle : public QToolButton
{
    Q_OBJECT

public:
    explicit WBWeekdayToggle(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
