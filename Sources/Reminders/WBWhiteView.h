#pragma once

#include <QWidget>

// The reminder sheet's background: a vertical gradient from white level 0.85 at the bottom to
// 0.95 at the top. A click on it takes the focus from any field being edited.
class WBWhiteView : public QWidget
{
    Q_OBJECT

public:
    explicit WBWhiteView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
