#include "WBWeekdayToggle.h"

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
    if (isChecked()) {
        // The button's face in the selection colour: a chosen day stands out at a glance.
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        const QColor face = palette().color(group, QPalette::Highlight);
        const QColor text = palette().color(group, QPalette::HighlightedText);
        option.palette.setColor(QPalette::Button, face);
        option.palette.setColor(QPalette::Window, face);
        option.palette.setColor(QPalette::ButtonText, text);
        option.palette.setColor(QPalette::WindowText, text);
        // The style's sunken look darkens the face again: the colour itself shows the state.
        option.state &= ~QStyle::State_Sunken;
        option.state &= ~QStyle::State_On;
        option.state |= QStyle::State_Raised;
    }
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}
