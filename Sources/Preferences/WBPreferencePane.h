#pragma once

#include <QString>

#include <initializer_list>

class QGridLayout;
class QToolButton;
class QWidget;

// What the panes share in their look: a help button, and a grid of labelled rows.
namespace WBPreferencePane {
// The help button ("?") at the bottom right of a pane.
QToolButton* helpButton(QWidget* pane);
// A label for the grid's left column, right-aligned as the desktop's forms are.
void addRow(QGridLayout* grid, const QString& label, QWidget* field);
// The keyboard focus goes from each widget to the next, in this order.
void setTabOrder(std::initializer_list<QWidget*> widgets);
} // namespace WBPreferencePane
