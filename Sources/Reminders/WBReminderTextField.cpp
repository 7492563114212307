/*
 * Paints one reminder row and handles the mouse for the button drawn in it, which is not a real
 * widget. Painting and hit testing both take their geometry from recalculateRects, so the button
 * reacts exactly where it is drawn. The event filter keeps the pressed row and whether the pointer
 * is over its button; paint reads both to choose the sunken look. A release over the button looks
 * the reminder up through the array controller and emits editRequested.
 */
#include "WBReminderTextField.h"

#include "WBLocalizedString.h"
#include "WBReminder.h"
#include "WBRemindersArrayController.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include <cmath>

// The button is as wide as its translated title in the button font plus 25, rounded up so that a
// fractional width is not cut: an advance of 40.3 gives 66.
WBReminderTextField::WBReminderTextField(QAbstractItemView* view,
                                         WBRemindersArrayController& controller,
                                         std::function<QDateTime()> clock)
    : WBTextFieldCell(view), mController(controller), mClock(std::move(clock)),
      mEditButtonWidth(int(std::ceil(
          QFontMetricsF(buttonFont()).horizontalAdvance(WBLocalizedString("Edit...")) + 25)))
{
    // Mouse events of an item view go to its viewport, so the filter has to sit there and not on
    // the view.
    view->viewport()->installEventFilter(this);
    mViewport = view->viewport();
}

QFont WBReminderTextField::buttonFont()
{
    QFont font;
    font.setPointSize(9);
    return font;
}

// For a cell at 0,0 of 300 x 60 and a button width of 66, the inset frame is 5,5 with 290 x 50.
// The schedule gets 5,5 with 224 x 25, the weekdays 5,30 with 224 x 25 and the button 229,5 with
// 62 x 30.
WBReminderTextField::Rects WBReminderTextField::recalculateRects(const QRect& cellFrame) const
{
    Rects rects;
    const QRect r = cellFrame.adjusted(5, 5, -5, -5);
    // QRect::right() is x + width - 1, so 1 is added back to reach the true edge.
    const QRect edit(r.right() + 1 - mEditButtonWidth, r.y(), mEditButtonWidth, r.height());
    const QRect rest(r.x(), r.y(), r.width() - mEditButtonWidth, r.height());
    rects.schedule = QRect(rest.x(), rest.y(), rest.width(), 25);
    rects.recurDays = QRect(rest.x(), rest.y() + 25, rest.width(), rest.height() - 25);
    rects.editButton = QRect(edit.x(), edit.y(), edit.width() - 4, edit.height() - 20);
    return rects;
}

QString WBReminderTextField::recurDaysLine(const WBReminder* reminder, bool* missed) const
{
    if (missed)
        *missed = false;
    // A recurring reminder is never reported as missed.
    if (reminder->isRecurring())
        return reminder->recurringDaysOfWeek();
    const QDateTime now = mClock();
    const QDateTime next = reminder->nextScheduledDate(now);
    // The negated comparison makes a date equal to now count as missed already, unless the
    // reminder has fired.
    if (!(next > now) && !reminder->firedDate().isValid()) {
        if (missed)
            *missed = true;
        return WBLocalizedString("Missed!");
    }
    return QString();
}

QColor WBReminderTextField::textColor(const QStyleOptionViewItem& option) const
{
    if (option.state & QStyle::State_Selected && active())
        return Qt::white;
    if (!active())
        return QColor::fromRgbF(0.3f, 0.3f, 0.3f);
    return option.palette.color(QPalette::Active, QPalette::Text);
}

void WBReminderTextField::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Without its text the style draws just the row's background and selection; the texts follow
    // below in their own rectangles.
    background.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &background, painter,
                                       background.widget);

    auto* reminder = dynamic_cast<WBReminder*>(
        objectAtCellFrameInView(option.rect, controlView()).value<WBStoreObject*>());
    // A row without a reminder keeps its background and gets neither text nor button.
    if (!reminder)
        return;
    const Rects rects = recalculateRects(option.rect);
    bool missed = false;
    const QString line = recurDaysLine(reminder, &missed);
    if (!line.isEmpty()) {
        painter->save();
        QFont font = option.font;
        font.setPointSize(11);
        painter->setFont(font);
        painter->setPen(readableOnRow(missed ? redTextColor(option) : textColor(option), option));
        painter->drawText(
            rects.recurDays, Qt::AlignLeft | Qt::AlignTop,
            QFontMetrics(font).elidedText(line, Qt::ElideRight, rects.recurDays.width()));
        painter->restore();
    }
    QStyleOptionViewItem text = option;
    text.font.setPointSizeF(option.font.pointSizeF() + 2);
    text.fontMetrics = QFontMetrics(text.font);
    text.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    drawInteriorWithFrame(painter, text, index, rects.schedule);

    QStyleOptionButton button;
    button.rect = rects.editButton;
    button.text = WBLocalizedString("Edit...");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    // Dragging off the button clears mHighlighted but keeps mTracking, so the button rises again
    // and sinks once more when the pointer returns.
    if (mHighlighted && mTracking == index)
        button.state = QStyle::State_Enabled | QStyle::State_Sunken;
    button.fontMetrics = QFontMetrics(buttonFont());
    painter->save();
    painter->setFont(buttonFont());
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
    painter->restore();
}

// Returning true keeps the event from the view, so a press on the button does not select the row
// or start a drag; false lets the list handle the mouse as usual.
bool WBReminderTextField::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport is told of its end after the view has begun to go: it is known by address.
    if (watched != mViewport)
        return WBTextFieldCell::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    QAbstractItemView* view = controlView();
    if (!view)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint point = mouse->position().toPoint();
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QModelIndex index = view->indexAt(point);
        if (!index.isValid() ||
            !recalculateRects(view->visualRect(index)).editButton.contains(point))
            return false;
        mTracking = index;
        mHighlighted = true;
        view->viewport()->update();
        return true;
    }
    // The persistent index turns invalid when the model is reset or its row is removed, and the
    // press is then forgotten.
    if (!mTracking.isValid())
        return false;
    const bool inside = recalculateRects(view->visualRect(mTracking)).editButton.contains(point);
    if (type == QEvent::MouseMove) {
        if (inside != mHighlighted) {
            mHighlighted = inside;
            view->viewport()->update();
        }
        return true;
    }
    // The tracking state is cleared before the signal goes out, so a slot that runs an event loop
    // finds no press under way.
    const QModelIndex index = mTracking;
    mTracking = QPersistentModelIndex();
    mHighlighted = false;
    view->viewport()->update();
    if (inside)
        if (WBReminder* reminder = mController.reminderAt(index))
            emit editRequested(reminder);
    return true;
}
