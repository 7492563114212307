#pragma once

#include "ClockCell.h"

#include <QWidget>

#include <memory>

class QMenu;

// An analog clock face on which the user sets a date and time: by dragging the hour hand,
// with the scroll wheel, with the arrow keys once a drag gave it the focus, or with "Set Time
// To Now" from its context menu. Dark between 18:00 and 06:00; shows its hour markers while the
// pointer is over the dial.
class ClockControl : public QWidget
{
    Q_OBJECT

public:
    // Now is the system clock's.
    explicit ClockControl(QWidget* parent = nullptr);
    ClockControl(WBDateAdditions::Clock clock, QWidget* parent = nullptr);

    ClockCell* cell() const { return mCell; }
    QDateTime time() const { return mCell->time(); }
    void setTime(const QDateTime& time) { mCell->setTime(time); }

    // The dial: the square of the smaller side at the bottom left, its radius and its centre.
    QRectF dialRect() const;
    double dialRadius() const;
    QPointF dialCenter() const;
    bool isOverDial(QPointF point) const;
    // Degrees clockwise from 12 o'clock of the direction from the dial's centre to point, or -1
    // at the centre itself.
    double angleFromNorth(QPointF point) const;
    bool mouseInsideClock() const { return mMouseInsideClock; }

    // Minutes a scroll of vertical delta d (in wheel notches) moves the time: 1 below 5, 5 below
    // 10, else 10; backward unless d is above 0.
    static int minutesForScrollDelta(double d);

    // The context menu: the time (disabled), a separator, "Set Time To Now".
    std::unique_ptr<QMenu> contextMenu();

    QSize sizeHint() const override;

signals:
    // The time changed, by the user or by setTime.
    void timeChanged(const QDateTime& time);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void p_trackTo(QPointF point);
    void p_setMouseInsideClock(bool inside);
    void p_drawHands(QPainter& painter) const;

    ClockCell* mCell;
    bool mMouseInsideClock = false;
    bool mTracking = false;
    double mPreviousAngle = -1.0;
};
