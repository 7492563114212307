/*
 * Paints the dial and turns mouse, wheel and key input into edits of the cell; the widget keeps no
 * time of its own. No handler repaints for a new time by itself alone: the cell emits timeChanged,
 * and the connection made in the constructor repaints and passes the signal on. Painting, hit
 * testing and dragging take their geometry from the same three dial methods, so these must stay in
 * step. A drag runs from the press through the moves to the release and keeps the angle of its
 * last step in mPreviousAngle.
 */
#include "ClockControl.h"

#include "WBImageCache.h"
#include "WBLocalizedString.h"
#include "WBReadableColors.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>

#include <cmath>

namespace {

QImage image(const char* name)
{
    return WBImageCache::image(QString::fromLatin1(name));
}

// A hand pointing to 12 o'clock from the origin, in a y-down painter.
QPolygonF hand(double length)
{
    return QPolygonF({QPointF(-10.0, 0.0), QPointF(0.0, -length), QPointF(10.0, 0.0)});
}

QColor white(double level, double alpha)
{
    return QColor::fromRgbF(float(level), float(level), float(level), float(alpha));
}

} // namespace

ClockControl::ClockControl(QWidget* parent) : ClockControl(WBDateAdditions::systemClock(), parent)
{
}

ClockControl::ClockControl(WBDateAdditions::Clock clock, QWidget* parent)
    : QWidget(parent), mCell(new ClockCell(std::move(clock), this))
{
    // Tab passes it by; a drag on the dial gives it the focus for the arrow keys.
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, Qt sends moves only while a button is down, and the hour markers could not
    // appear on a plain hover.
    setMouseTracking(true);
    connect(mCell, &ClockCell::timeChanged, this, [this](const QDateTime& time) {
        update();
        emit timeChanged(time);
    });
}

QRectF ClockControl::dialRect() const
{
    // A widget 160 wide and 200 high has a side of 160 and a top of 40: spare height stays above
    // the dial, spare width to its right.
    const double side = std::min(width(), height());
    return QRectF(0.0, height() - side, side, side);
}

double ClockControl::dialRadius() const
{
    return dialRect().width() / 2.0;
}

QPointF ClockControl::dialCenter() const
{
    // The radius is rounded half up to a whole pixel and counted from the left and bottom edges: a
    // side of 161 has radius 80.5 and its centre 81 from both.
    const double offset = std::floor(dialRadius() + 0.5);
    return QPointF(offset, height() - offset);
}

bool ClockControl::isOverDial(QPointF point) const
{
    // The rounded centre can push the circle half a pixel past the widget's edge, so the widget's
    // own rectangle is tested too.
    if (!QRectF(rect()).contains(point))
        return false;
    const QPointF d = point - dialCenter();
    const double r = dialRadius();
    return d.x() * d.x() + d.y() * d.y() < r * r;
}

double ClockControl::angleFromNorth(QPointF point) const
{
    const QPointF c = dialCenter();
    const double dx = point.x() - c.x();
    const double dy = c.y() - point.y();
    if (dx == 0.0 && dy == 0.0)
        return -1.0;
    // With dx first and an upward dy second, 0 lies at 12 o'clock and angles grow clockwise:
    // straight right gives 90, straight left gives -90, which becomes 270 below.
    double degrees = std::atan2(dx, dy) * 180.0 / M_PI;
    if (degrees < 0.0)
        degrees += 360.0;
    return degrees;
}

int ClockControl::minutesForScrollDelta(double d)
{
    // The size alone picks the step and the sign is put back after it: 5 gives 5 minutes, -12
    // gives -10.
    const double size = std::fabs(d);
    const int minutes = size < 5.0 ? 1 : size < 10.0 ? 5 : 10;
    return d > 0.0 ? minutes : -minutes;
}

std::unique_ptr<QMenu> ClockControl::contextMenu()
{
    auto menu = std::make_unique<QMenu>();
    menu->addAction(mCell->stringValue())->setEnabled(false);
    menu->addSeparator();
    connect(menu->addAction(WBLocalizedString("Set Time To Now")), &QAction::triggered, mCell,
            &ClockCell::setTimeToNow);
    return menu;
}

QSize ClockControl::sizeHint() const
{
    return QSize(160, 160);
}

void ClockControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF dial = dialRect();
    const bool day = mCell->isDaytime();
    painter.drawImage(dial, image(day ? "clock" : "clockdark"));
    if (mMouseInsideClock)
        painter.drawImage(dial, image(day ? "clockmarkers" : "clockmarkersdark"));

    QFont small = font();
    small.setPixelSize(12);
    painter.setFont(small);
    // The text's box has its lower left corner 9 left of and 45 below the middle.
    const QPointF baseline(width() / 2.0 - 9.0,
                           height() / 2.0 + 45.0 - QFontMetricsF(small).descent());
    // A mid grey, taken toward black or white until it reads on the shaded face under it.
    const QImage face = image(day ? "clock" : "clockdark");
    // The face's colour is sampled at one point among the letters, 8 right of and 5 above their
    // start; it is made relative to the dial here and scaled to the image's own pixels below.
    const QPointF under = baseline + QPointF(8.0, -5.0) - dial.topLeft();
    const QColor faceColour =
        face.isNull() ? QColor(day ? Qt::white : Qt::black)
                      : face.pixelColor(QPoint(int(under.x() * face.width() / dial.width()),
                                               int(under.y() * face.height() / dial.height())));
    painter.setPen(WBReadableColors::textOn(white(0.5, 1.0), faceColour,
                                            WBReadableColors::kSelectionContrast));
    // The C locale writes AM or PM whatever the user's language.
    painter.drawText(baseline, QLocale::c().toString(mCell->time().time(), QStringLiteral("AP")));

    p_drawHands(painter);
}

void ClockControl::p_drawHands(QPainter& painter) const
{
    const QDateTime time = mCell->time();
    // An invalid time leaves the dial without focus ring, hands and centre.
    if (!time.isValid())
        return;
    const QRectF dial = dialRect();
    if (hasFocus()) {
        QStyleOptionFocusRect ring;
        ring.initFrom(this);
        ring.rect = QRectF(dial.left(), dial.top() + 2.0, dial.width(), dial.height() - 2.0)
                        .adjusted(4.0, 4.0, -4.0, -4.0)
                        .toRect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &ring, &painter, this);
    }
    const bool day = mCell->isDaytime();
    const double r = dialRadius();
    const QPointF c = dialCenter();
    const QTime shown = time.time();

    painter.save();
    painter.translate(c);
    // Six degrees a minute: 30 minutes turn the hand to 180. The restore below undoes the
    // rotation, so that the hour hand starts from 12 o'clock again.
    painter.rotate(shown.minute() / 60.0 * 360.0);
    const double minuteLevel = day ? 0.3 : 0.8;
    painter.setBrush(white(minuteLevel, 0.3));
    painter.setPen(QPen(white(minuteLevel, 0.6), 1.0));
    painter.drawPolygon(hand(0.8 * r));
    painter.restore();

    painter.save();
    painter.translate(c);
    // Hours past 12 simply turn further round: 14:30 gives 420 + 15 = 435 degrees, the same
    // direction as 75.
    painter.rotate(shown.hour() / 12.0 * 360.0 + shown.minute() / 60.0 * 30.0);
    painter.setBrush(white(day ? 0.1 : 0.95, 1.0));
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(hand(0.55 * r));
    painter.restore();

    // Drawn last to cover the place where the hands meet, in the image's own size whatever the
    // size of the dial.
    const QImage center = image(day ? "clockcenter" : "clockcenterdark");
    const double half = center.width() / 2.0;
    painter.drawImage(c - QPointF(half, half), center);
}

void ClockControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isOverDial(event->position())) {
        QWidget::mousePressEvent(event);
        return;
    }
    mTracking = true;
    // -1 marks the first step, so that the angle where an earlier drag ended is not taken for a
    // passing of 12 o'clock.
    mPreviousAngle = -1.0;
    // The focus policy gives no focus on a click, so it has to be set here for the arrow keys to
    // work.
    setFocus(Qt::MouseFocusReason);
    p_trackTo(event->position());
}

void ClockControl::mouseMoveEvent(QMouseEvent* event)
{
    // Once begun on the dial, a drag goes on outside it, since only the direction from the centre
    // counts. The hour markers are left as they are while a button is down.
    if (mTracking && (event->buttons() & Qt::LeftButton))
        p_trackTo(event->position());
    else if (event->buttons() == Qt::NoButton)
        p_setMouseInsideClock(isOverDial(event->position()));
}

void ClockControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mTracking = false;
    QWidget::mouseReleaseEvent(event);
}

void ClockControl::leaveEvent(QEvent* event)
{
    p_setMouseInsideClock(false);
    QWidget::leaveEvent(event);
}

void ClockControl::wheelEvent(QWheelEvent* event)
{
    // Accepted before the phase is looked at, so that no part of a scroll over the clock goes on
    // to a parent widget.
    event->accept();
    // The start and end of a touchpad gesture carry no movement.
    if (event->phase() == Qt::ScrollBegin || event->phase() == Qt::ScrollEnd)
        return;
    // Qt reports 120 for a usual wheel notch, so one notch gives 1 and moves the time by one
    // minute.
    mCell->incrementHourAndMinute(0, minutesForScrollDelta(event->angleDelta().y() / 120.0));
}

void ClockControl::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->key() == Qt::Key_Left)
        mCell->moveLeft(shift);
    else if (event->key() == Qt::Key_Right)
        mCell->moveRight(shift);
    else
        QWidget::keyPressEvent(event);
}

void ClockControl::contextMenuEvent(QContextMenuEvent* event)
{
    // exec blocks until the menu closes; the temporary pointer lives to the end of this statement
    // and then deletes the menu.
    contextMenu()->exec(event->globalPos());
}

void ClockControl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void ClockControl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void ClockControl::changeEvent(QEvent* event)
{
    // The focus ring's style option also carries whether the window is active, so the ring is
    // drawn anew when that changes.
    if (event->type() == QEvent::ActivationChange)
        update();
    QWidget::changeEvent(event);
}

void ClockControl::p_trackTo(QPointF point)
{
    // The exact centre has no direction: that step is skipped, and the last real angle stays for
    // the next one to be compared with.
    const double degrees = angleFromNorth(point);
    if (degrees < 0.0)
        return;
    mCell->setHourHandByAngleFromNorthPreviousAngle(degrees, mPreviousAngle);
    // Stored only after the call, because the cell needs the angle of the step before to notice
    // that 12 o'clock was passed.
    mPreviousAngle = degrees;
    update();
}

void ClockControl::p_setMouseInsideClock(bool inside)
{
    // Moves arrive in quick succession; only entering or leaving the dial is worth a repaint.
    if (inside == mMouseInsideClock)
        return;
    mMouseInsideClock = inside;
    update();
}
