#pragma once

#include "WBFiredReminderButtonCell.h"
#include "WBTextFieldCell.h"

#include <QRect>

class QMenu;
class WBFiredRemindersModel;

// Draws a row of the fired-reminders window: the fired time with the file's name below it
// (or that its recording cannot be played), and at the right the Snooze, play/stop and dismiss
// buttons, which it answers.
class WBFiredReminderTextFieldCell : public WBTextFieldCell
{
    Q_OBJECT

public:
    struct Rects
    {
        QRect schedule;
        QRect right;
        QRect snooze;
        QRect play;
        QRect close;
    };

    WBFiredReminderTextFieldCell(QAbstractItemView* view, WBFiredRemindersModel& model);

    // The parts of a row's frame.
    Rects recalculateRects(const QRect& cellFrame) const;
    int snoozeButtonWidth() const { return mSnoozeButtonWidth; }
    // The snooze menu of a row: "5 min" to "50 min" and "1 hour", each item's data its minutes.
    QMenu* snoozeMenuForRow(quint64 rowId, QWidget* parent);

    // Always black, also in a selected row.
    QColor textColor(const QStyleOptionViewItem& option) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void playStopRequested(quint64 rowId);
    void dismissRequested(quint64 rowId);
    void snoozeRequested(quint64 rowId, int minutes);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    enum class Button
    {
        None,
        Snooze,
        Play,
        Close
    };
    Button p_buttonAt(const QRect& cellFrame, QPoint point) const;

    WBFiredRemindersModel& mModel;
    WBFiredReminderButtonCell mSnoozeButtonCell;
    int mSnoozeButtonWidth;
    Button mPressed = Button::None;
    quint64 mPressedRow = 0;
};
