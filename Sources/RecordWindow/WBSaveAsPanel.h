#pragma once

#include <QString>

#include <memory>

class QFileDialog;
class QWidget;

// The chooser of Save As: where the take is to be saved, as a QuickTime movie, starting in the
// user's Desktop folder.
namespace WBSaveAsPanel {
// The folder the chooser opens in: the Desktop folder, or the home folder where the user has
// no Desktop folder.
QString initialFolder();
// The chooser, ready to run on the window, with the suggested name filled in.
std::unique_ptr<QFileDialog> make(QWidget* window, const QString& suggestedName);
// Runs the chooser: the path chosen, empty when the user cancelled.
QString run(QWidget* window, const QString& suggestedName);
} // namespace WBSaveAsPanel
