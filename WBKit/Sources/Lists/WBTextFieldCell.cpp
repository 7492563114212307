/*
 * Draws list rows whose selection colours depend on one flag, mActive. Focus notifications about
 * the view and window events seen by the event filter set and clear it, and the colour methods
 * read it when a row is painted. initStyleOption puts the resulting colours into the option's
 * palette for the style to draw with, while drawInteriorWithFrame paints the text itself from the
 * same colours. The flag starts false, so rows draw as inactive until a notification or event sets
 * it.
 */
#include "WBTextFieldCell.h"

#include "WBFirstResponderNotifications.h"
#include "WBNotificationCenter.h"
#include "WBReadableColors.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QPainter>

namespace {
// The selection of a list that is not active: a light grey under the normal text colour.
const QColor kInactiveSelectionColor = QColor::fromRgbF(0.83f, 0.83f, 0.83f);
} // namespace

WBTextFieldCell::WBTextFieldCell(QAbstractItemView* controlView, int objectRole)
    : QStyledItemDelegate(controlView), mControlView(controlView), mObjectRole(objectRole)
{
    controlView->installEventFilter(this);
    WBNotificationCenter& center = WBNotificationCenter::defaultCenter();
    // These handlers only set the flag: QAbstractItemView updates its viewport itself when its
    // focus changes.
    center.addObserver(this, QString::fromLatin1(kWBWillBecomeFirstResponderNotification),
                       controlView, [this](const WBNotification&) { mActive = true; });
    center.addObserver(this, QString::fromLatin1(kWBWillResignFirstResponderNotification),
                       controlView, [this](const WBNotification&) { mActive = false; });
}

QAbstractItemView* WBTextFieldCell::controlView() const
{
    // During the view's destruction the pointer can outlast its QAbstractItemView part; the cast
    // then gives null.
    return qobject_cast<QAbstractItemView*>(mControlView.data());
}

QVariant WBTextFieldCell::objectAtCellFrameInView(const QRect& cellFrame,
                                                  const QAbstractItemView* view) const
{
    if (!view)
        return QVariant();
    // indexAt takes viewport coordinates, so cellFrame must be in those too.
    const QModelIndex index = view->indexAt(cellFrame.topLeft());
    if (!index.isValid())
        return QVariant();
    return index.sibling(index.row(), 0).data(mObjectRole);
}

QColor WBTextFieldCell::textColor(const QStyleOptionViewItem& option) const
{
    // White needs no adjusting here because selectionColor works the other way round and fits the
    // selection to white text.
    if ((option.state & QStyle::State_Selected) && mActive)
        return Qt::white;
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled;
    return readableOnRow(option.palette.color(group, QPalette::Text), option);
}

QColor WBTextFieldCell::redTextColor(const QStyleOptionViewItem& option) const
{
    if ((option.state & QStyle::State_Selected) && mActive)
        return Qt::white;
    return readableOnRow(QColor(255, 0, 0), option);
}

QColor WBTextFieldCell::selectionColor(const QStyleOptionViewItem& option) const
{
    if (!mActive)
        return kInactiveSelectionColor;
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled;
    return WBReadableColors::selectionFor(option.palette.color(group, QPalette::Highlight),
                                          Qt::white);
}

QColor WBTextFieldCell::readableOnRow(const QColor& text, const QStyleOptionViewItem& option) const
{
    // Selection is tested before the enabled state, so the text of a disabled row is still
    // adjusted when the row is selected.
    if (option.state & QStyle::State_Selected)
        return WBReadableColors::textOn(text, selectionColor(option));
    // Disabled text is greyed out on purpose.
    if (!(option.state & QStyle::State_Enabled))
        return text;
    // A row's small text shows its colour only in the cores of its strokes: it is given the
    // margin of text on a shaded surface.
    const bool alternate = option.features & QStyleOptionViewItem::Alternate;
    return WBReadableColors::textOn(
        text, option.palette.color(alternate ? QPalette::AlternateBase : QPalette::Base),
        WBReadableColors::kSelectionContrast);
}

void WBTextFieldCell::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // Must run first: it fills in the state, the text and any foreground colour from the model,
    // which the colour methods below start from.
    QStyledItemDelegate::initStyleOption(option, index);
    // Styles draw every selected row in the highlighted text colour; the cell chooses instead.
    const QColor text = readableOnRow(textColor(*option), *option);
    // Worked out before the palette is written, because selectionColor reads the Highlight colour
    // that is replaced below.
    const QColor selection = selectionColor(*option);
    // Without a colour group, setColor writes every group, so the style finds these colours
    // whether it draws the row as active, inactive or disabled.
    option->palette.setColor(QPalette::Text, text);
    option->palette.setColor(QPalette::HighlightedText, text);
    option->palette.setColor(QPalette::Highlight, selection);
}

bool WBTextFieldCell::eventFilter(QObject* watched, QEvent* event)
{
    // The base class watches editors; the view is not one.
    if (watched != mControlView.data())
        return QStyledItemDelegate::eventFilter(watched, event);
    // A window that becomes active first gets its activation, then hands its focus widget the
    // focus.
    const bool focusReturns =
        event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason;
    if (event->type() == QEvent::WindowActivate || focusReturns)
        p_windowDidBecomeKey();
    else if (event->type() == QEvent::WindowDeactivate)
        p_windowDidResignKey();
    // False lets the view handle the event as well; the filter only watches.
    return false;
}

void WBTextFieldCell::drawInteriorWithFrame(QPainter* painter, const QStyleOptionViewItem& option,
                                            const QModelIndex& index, const QRect& frame) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(readableOnRow(textColor(opt), opt));
    // Measured against the frame rather than the option's rectangle, so a frame narrower than the
    // cell shortens the text further.
    const QString text = opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, frame.width());
    painter->drawText(frame, int(opt.displayAlignment), text);
    painter->restore();
}

void WBTextFieldCell::p_windowDidBecomeKey()
{
    QAbstractItemView* view = controlView();
    // A window remembers its focus widget while it is inactive, so this tells whether the focus
    // belongs to this view. A list beside the focused one stays inactive.
    if (!view || view->window()->focusWidget() != view)
        return;
    mActive = true;
    // Rows are painted on the viewport, so that is the widget to repaint.
    view->viewport()->update();
}

void WBTextFieldCell::p_windowDidResignKey()
{
    mActive = false;
    if (QAbstractItemView* view = controlView())
        view->viewport()->update();
}
