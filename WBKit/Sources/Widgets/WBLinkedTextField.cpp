/*
 * The label's own text serves as the address, so there is no separate URL to keep in step. Both
 * constructors set format and colour through awakeFromNib(). Enter and leave events flip one flag
 * in p_setUnderlined(), and the repaint it schedules lets paintEvent() add the line over what
 * QLabel drew.
 */
#include "WBLinkedTextField.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QUrl>

WBLinkedTextField::WBLinkedTextField(QWidget* parent) : QLabel(parent)
{
    awakeFromNib();
}

WBLinkedTextField::WBLinkedTextField(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    awakeFromNib();
}

void WBLinkedTextField::awakeFromNib()
{
    // Plain text keeps QLabel from reading markup in the address; paintEvent() also measures the
    // raw string, which would not match rich text.
    setTextFormat(Qt::PlainText);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(colours);
}

void WBLinkedTextField::enterEvent(QEnterEvent* event)
{
    p_setUnderlined(true);
    QLabel::enterEvent(event);
}

void WBLinkedTextField::leaveEvent(QEvent* event)
{
    p_setUnderlined(false);
    QLabel::leaveEvent(event);
}

void WBLinkedTextField::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Text such as example.org parses as a valid relative URL without a scheme, so it opens
    // nothing.
    const QUrl url(text(), QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty())
        QDesktopServices::openUrl(url);
}

void WBLinkedTextField::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!mUnderlined || text().isEmpty())
        return;
    // A thick underline: two pixels under the text's base line.
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QFontMetrics metrics(font());
    const int textWidth = qMin(metrics.horizontalAdvance(text()), area.width());
    const QRect textRect = QStyle::alignedRect(layoutDirection(), alignment(),
                                               QSize(textWidth, metrics.height()), area);
    // With top 4, ascent 12 and underline position 1, the line fills rows 17 and 18.
    const int underlineY = textRect.top() + metrics.ascent() + metrics.underlinePos();
    QPainter painter(this);
    painter.fillRect(QRect(textRect.left(), underlineY, textWidth, 2),
                     palette().color(QPalette::WindowText));
}

void WBLinkedTextField::p_setUnderlined(bool underlined)
{
    if (mUnderlined == underlined)
        return;
    mUnderlined = underlined;
    update();
}
