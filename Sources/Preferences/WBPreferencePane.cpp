/*
 * Builds the pieces the panes share: a help button whose click the caller connects, rows of a
 * two-column grid, and a chain of tab stops.
 */
#include "WBPreferencePane.h"

#include "WBLocalizedString.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace WBPreferencePane {

QToolButton* helpButton(QWidget* pane)
{
    auto* button = new QToolButton(pane);
    button->setText(QStringLiteral("?"));
    button->setFixedSize(26, 26);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    button->setToolTip(WBLocalizedString("Help"));
    button->setAccessibleName(WBLocalizedString("Help"));
    button->setObjectName(QStringLiteral("help"));
    return button;
}

void addRow(QGridLayout* grid, const QString& label, QWidget* field)
{
    // An empty QGridLayout already reports one row, so the count decides the first: row 0, then
    // rowCount() gives 1, 2 and so on.
    const int row = grid->count() == 0 ? 0 : grid->rowCount();
    if (!label.isEmpty()) {
        auto* title = new QLabel(label);
        title->setBuddy(field);
        grid->addWidget(title, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    grid->addWidget(field, row, 1);
}

void setTabOrder(std::initializer_list<QWidget*> widgets)
{
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        // Links neighbours: a, b, c gives a to b, then b to c.
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

} // namespace WBPreferencePane
