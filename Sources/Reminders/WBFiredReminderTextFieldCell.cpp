/*
 * Lays out, paints and answers a row of the list. Painting and mouse handling both take their
 * rectangles from recalculateRects, so a button answers where it is drawn. Rows are known by id,
 * not by position; the pressed button and its row's id are kept from press to release, and paint
 * reads them for the pressed look. Nothing is carried out here: a finished click emits a request
 * with the row's id, for Snooze only after a choice in its menu.
 */
#include "WBFiredReminderTextFieldCell.h"

#include "WBFiredRemindersModel.h"
#include "WBImageCache.h"
#include "WBLocalizedString.h"
#include "WBMovie.h"
#include "WBMovieAdditions.h"
#include "WBReadableColors.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kRowHeight = 52;
// Also the height of the Snooze button, whose slices are drawn 14 high.
constexpr int kButtonSize = 14;
constexpr int kSlot = 20;

} // namespace

WBFiredReminderTextFieldCell::WBFiredReminderTextFieldCell(QAbstractItemView* view,
                                                           WBFiredRemindersModel& model)
    : WBTextFieldCell(view), mModel(model), mSnoozeButtonCell(WBLocalizedString("Snooze")),
      mSnoozeButtonWidth(mSnoozeButtonCell.preferredWidth())
{
}

WBFiredReminderTextFieldCell::Rects
WBFiredReminderTextFieldCell::recalculateRects(const QRect& cellFrame) const
{
    Rects rects;
    const QRect r = cellFrame.adjusted(5, 5, -5, -5);
    // 46 is the two slots of 20 for play and close and the 6 left of the Snooze button: a button
    // 70 wide makes the right part 116 wide and leaves it a slot of 76.
    const int rightWidth = 46 + mSnoozeButtonWidth;
    // QRect's right() is the last pixel inside, one less than the edge, hence the + 1 here and for
    // the close slot.
    rects.right = QRect(r.right() + 1 - rightWidth, r.y(), rightWidth, r.height());
    rects.schedule = QRect(r.x(), r.y() + 5, r.width() - rightWidth, r.height() - 5);
    const QRect closeSlot(rects.right.right() + 1 - kSlot, r.y(), kSlot, r.height());
    const QRect playSlot(closeSlot.x() - kSlot, r.y(), kSlot, r.height());
    const QRect snoozeSlot(rects.right.x(), r.y(), playSlot.x() - rects.right.x(), r.height());
    // In a row 52 high the inner height is 42, so the buttons start 14 below its top and 19 below
    // the row's.
    const int y = r.y() + (r.height() - kButtonSize) / 2;
    rects.close = QRect(closeSlot.x() + 6, y, kButtonSize, kButtonSize);
    rects.play = QRect(playSlot.x() + 6, y, kButtonSize, kButtonSize);
    rects.snooze = QRect(snoozeSlot.x() + 6, y, mSnoozeButtonWidth, kButtonSize);
    return rects;
}

QColor WBFiredReminderTextFieldCell::textColor(const QStyleOptionViewItem&) const
{
    return Qt::black;
}

QSize WBFiredReminderTextFieldCell::sizeHint(const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    return QSize(WBTextFieldCell::sizeHint(option, index).width(), kRowHeight);
}

void WBFiredReminderTextFieldCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    const quint64 id = objectAtCellFrameInView(option.rect, controlView()).toULongLong();
    const WBFiredReminderRow* row = mModel.rowWithId(id);
    if (!row)
        return;
    const Rects rects = recalculateRects(option.rect);
    // A row without a movie counts as not playing; the test before it keeps the null movie from
    // being dereferenced.
    const bool playing = row->movie && WBMovieAdditions::isPlaying(*row->movie);
    const auto image = [this, id](const char* name, Button button) {
        // Both must match: with the button alone, the same button would look pressed in every row.
        const bool pressed = mPressed == button && mPressedRow == id;
        return WBImageCache::image(QString::fromLatin1(name) +
                                   (pressed ? QStringLiteral("_p") : QStringLiteral("_n")));
    };
    painter->save();
    painter->drawImage(rects.play,
                       image(playing ? "firedReminderStop" : "firedReminderPlay", Button::Play));
    painter->drawImage(rects.close, image("firedReminderClose", Button::Close));
    painter->restore();
    mSnoozeButtonCell.drawWithFrame(painter, rects.snooze,
                                    mPressed == Button::Snooze && mPressedRow == id);

    QStyleOptionViewItem textOption = option;
    textOption.font.setBold(true);
    textOption.font.setPointSizeF(option.font.pointSizeF() + 1);
    textOption.displayAlignment = Qt::AlignLeft | Qt::AlignTop;
    // The option's metrics do not follow its font, and their height places the second line below.
    textOption.fontMetrics = QFontMetrics(textOption.font);
    drawInteriorWithFrame(painter, textOption, index, rects.schedule);

    // Below the time: the file's name, or that the recording cannot be played.
    const QString detail =
        row->movie ? row->filename : WBLocalizedString("Its recording cannot be played.");
    painter->save();
    QFont small = option.font;
    // Two points smaller than the list's font but never under 7: 12 gives 10, 8 gives 7.
    small.setPointSizeF(qMax(7.0, option.font.pointSizeF() - 2));
    painter->setFont(small);
    // The list shows no selection: a selected row's text keeps its colours.
    QStyleOptionViewItem unselected = option;
    unselected.state &= ~QStyle::State_Selected;
    // On the window's pattern: readable where the pattern is lightest, all over its stripes.
    static const QColor ground = WBReadableColors::lightestIn(
        WBImageCache::image(QStringLiteral("fired")), QColor(Qt::white));
    // A QColor made from an rgb value is opaque, so the contrast is measured against the plain
    // colour without its alpha.
    painter->setPen(WBReadableColors::textOn(
        row->movie ? QColor::fromRgbF(0.3f, 0.3f, 0.3f) : redTextColor(unselected),
        QColor(ground.rgb()), WBReadableColors::kSelectionContrast));
    const QRect detailRect = rects.schedule.adjusted(0, textOption.fontMetrics.height() + 2, 0, 0);
    // Shortened in the middle, so that both the beginning of a long file name and its extension
    // stay visible.
    painter->drawText(detailRect, Qt::AlignLeft | Qt::AlignTop,
                      QFontMetrics(small).elidedText(detail, Qt::ElideMiddle, detailRect.width()));
    painter->restore();
}

WBFiredReminderTextFieldCell::Button
WBFiredReminderTextFieldCell::p_buttonAt(const QRect& cellFrame, QPoint point) const
{
    // Only the buttons themselves count, not their slots: the 6 pixels left of each give None.
    const Rects rects = recalculateRects(cellFrame);
    if (rects.play.contains(point))
        return Button::Play;
    if (rects.close.contains(point))
        return Button::Close;
    if (rects.snooze.contains(point))
        return Button::Snooze;
    return Button::None;
}

QMenu* WBFiredReminderTextFieldCell::snoozeMenuForRow(quint64 rowId, QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("Snooze Menu"), parent);
    // The menu deletes itself when it closes, so the caller need not keep the pointer.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QFont font = menu->font();
    font.setPointSize(10);
    menu->setFont(font);
    for (int minutes : {5, 10, 20, 30, 40, 50})
        menu->addAction(QStringLiteral("%1 min").arg(minutes))->setData(minutes);
    menu->addAction(WBLocalizedString("1 hour"))->setData(60);
    // The id is captured by value, because the choice comes after the mouse event is over, when
    // the row may have moved.
    connect(menu, &QMenu::triggered, this,
            [this, rowId](QAction* item) { emit snoozeRequested(rowId, item->data().toInt()); });
    return menu;
}

bool WBFiredReminderTextFieldCell::editorEvent(QEvent* event, QAbstractItemModel* model,
                                               const QStyleOptionViewItem& option,
                                               const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return WBTextFieldCell::editorEvent(event, model, option, index);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    // The id is read from column 0, whichever column was clicked.
    const quint64 id = index.sibling(index.row(), 0).data(Qt::UserRole).toULongLong();
    const Button button = p_buttonAt(option.rect, mouse->position().toPoint());
    if (event->type() == QEvent::MouseButtonPress) {
        mPressed = button;
        mPressedRow = id;
        // Announced after both fields are set, so that a repaint it causes already shows the
        // button pressed.
        mModel.rowChanged(id);
        return button != Button::None;
    }
    const Button pressed = mPressed;
    const quint64 pressedRow = mPressedRow;
    // Cleared before any test, so that every left release handled here ends the press, wherever
    // the mouse is. The row to redraw is the one pressed, which need not be the one under the
    // mouse now.
    mPressed = Button::None;
    mModel.rowChanged(pressedRow);
    // The button the mouse went down on acts when the mouse goes up over it.
    if (pressed == Button::None || pressedRow != id || button != pressed)
        return false;
    switch (pressed) {
    case Button::Play:
        emit playStopRequested(id);
        break;
    case Button::Close:
        emit dismissRequested(id);
        break;
    case Button::Snooze: {
        QWidget* viewport = controlView()->viewport();
        const Rects rects = recalculateRects(option.rect);
        // popup returns at once, so the release is finished before the user chooses. The menu
        // opens 19 below the button's top, 5 under its lower edge.
        snoozeMenuForRow(id, viewport)
            ->popup(viewport->mapToGlobal(rects.snooze.topLeft() + QPoint(0, 19)));
        break;
    }
    case Button::None:
        break;
    }
    return true;
}
