#include "WBWeekdayToggle.h"

#include "WBReadableColors.h"

#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStyleOptionToolButton>
#include <QStylePainter>

WBWeekdayToggle::WBWeekdayToggle(const QString& title, QWidget* parent) : QToolButton(parent)
{
    setCheckable(true);
    setText(title);
}

void WBWeekdayToggle::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    if (!isChecked()) {
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        return;
    }
    // A chosen day: a flat face in the selection colour, which stands out at a glance, with its
    // title as readable on it as selected text (a style's shaded face would lighten it).
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QColor text = palette().color(group, QPalette::HighlightedText);
    const QColor face =
        WBReadableColors::selectionFor(palette().color(group, QPalette::Highlight), text);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(face.darker(125));
    painter.setBrush(face);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    option.palette.setColor(QPalette::ButtonText, text);
    option.palette.setColor(QPalette::WindowText, text);
    painter.drawControl(QStyle::CE_ToolButtonLabel, option);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        focus.backgroundColor = face;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
