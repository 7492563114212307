#pragma once

#include <QString>

#include <functional>

class QWidget;

// Asks the user for the script of a custom action: an executable file chosen in a file dialog.
namespace WBScriptChooser {

// Runs the dialog titled "Select Script" on the parent, starting in the folder; the chosen
// file's path, empty when cancelled. Tests put their own in place of the dialog.
using Chooser = std::function<QString(QWidget* parent, const QString& folder)>;
Chooser fileDialog();

// Whether the file can be an action's script: a regular file this user may execute. A file
// that cannot has been refused with the "Invalid File" alert on the window.
bool acceptScript(const QString& path, QWidget* window);

} // namespace WBScriptChooser
