/*
 * Sets up the list's rows and paints a centred text over the viewport whenever there is nothing to
 * list.
 */
#include "WBRemindersTableView.h"

#include "WBLocalizedString.h"
#include "WBReadableColors.h"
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
    // Having no model counts as being empty. The base class has painted by now, so the text lies
    // on top of its background.
    if (model() && model()->rowCount() > 0)
        return;
    QPainter painter(viewport());
    QFont font = this->font();
    font.setPointSize(24);
    painter.setFont(font);
    // A faint grey, as dark as it must be to read on the list.
    painter.setPen(WBReadableColors::textOn(QColor(204, 204, 204),
                                            viewport()->palette().color(QPalette::Base)));
    painter.drawText(viewport()->rect(), Qt::AlignCenter, WBLocalizedString("No Reminders"));
}
