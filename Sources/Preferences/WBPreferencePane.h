#pragma once

#include <QString>

class QGridLayout;
class QToolButton;
class QWidget;

// What the panes share in their look: a help button, and a grid of labelled rows.
namespace WBPreferencePane {
// The help button ("?") at the bottom right of a pane.
QToolButton* helpButton(QWidget* pane);
// A label for the grid's left column, right-aligned as the desktop's forms are.
void addRow(QGridLayout* grid, const QString& label, QWidget* field);
} // namespace WBPreferencePane
