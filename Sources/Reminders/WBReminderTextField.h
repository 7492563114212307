#pragma once

#include "WBTextFieldCell.h"

#include <QDateTime>
#include <QRect>

#include <functional>

class WBReminder;
class WBRemindersArrayController;

// Draws a row of the reminders list: when the reminder goes off, below it the weekdays it
// repeats on (or "Missed!" in red for a one-shot reminder that passed without firing), and an
// "Edit..." button at the right that opens the sheet when released over it.
class WBReminderTextField : public WBTextFieldCell
{
    Q_OBJECT

public:
    struct Rects
    {
        QRect schedule;
        QRect recurDays;
        QRect editButton;
    };

    WBReminderTextField(QAbstractItemView* view, WBRemindersArrayController& controller,
                        std::function<QDateTime()> clock);

    Rects recalculateRects(const QRect& cellFrame) const;
    int editButtonWidth() const { return mEditButtonWidth; }
    // The weekday line of a reminder and whether it is the red "Missed!".
    QString recurDaysLine(const WBReminder* reminder, bool* missed = nullptr) const;

    // White when selected in an active list; dark grey while inactive.
    QColor textColor(const QStyleOptionViewItem& option) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

signals:
    void editRequested(WBReminder* reminder);

protected:
    // The Edit button is tracked on the list's viewport, also outside the row it went down in.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QFont buttonFont();

    WBRemindersArrayController& mController;
    std::function<QDateTime()> mClock;
    int mEditButtonWidth;
    const QObject* mViewport = nullptr;
    QPersistentModelIndex mTracking;
    bool mHighlighted = false;
};
