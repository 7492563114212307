#pragma once

#include <QWidget>

// The background of the player's time display: the image "time_lcd" in three slices (6-point
// caps, the column at x 10 stretched), "time_lcd_l" while its window is the active one.
class WBLCDView : public QWidget
{
    Q_OBJECT

public:
    explicit WBLCDView(QWidget* parent = nullptr);

    // The image the view draws now.
    QString imageName() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};
