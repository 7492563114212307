#include "WBRemindersTableView.h"

#include "WBLocalizedString.h"
#include "WBRowList.h"

#include <QPainter>

WBRemindersTableView::WBRemindersTableView(QWidget* parent) : QTableView(parent)
{
    WBRowList::setUp(this, kRowHeight);
    setAlternatingRowColors(true);
}

void WBRemindersTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (model() && model()->rowCount() > 0)
        return;
    QPainter painter(viewport());
    QFont font = this->font();
    font.setPointSize(24);
    painter.setFont(font);
    painter.setPen(QColor::fromRgbF(0, 0, 0, 0.2f));
    painter.drawText(viewport()->rect(), Qt::AlignCenter, WBLocalizedString("No Reminders"));
}
