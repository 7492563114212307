/*
 * Sets up and runs the Save As dialog; make() is separate from run(), so the dialog can be had
 * without blocking in exec().
 */
#include "WBSaveAsPanel.h"

#include "WBLocalizedString.h"
#include "WBPaths.h"

#include <QFileDialog>
#include <QFileInfo>

namespace WBSaveAsPanel {

QString initialFolder()
{
    // A chooser told of a folder that does not exist opens in the working directory instead.
    const QString desktop = WBPaths::desktopFolder();
    return QFileInfo(desktop).isDir() ? desktop : WBPaths::home();
}

std::unique_ptr<QFileDialog> make(QWidget* window, const QString& suggestedName)
{
    auto dialog = std::make_unique<QFileDialog>(window, WBLocalizedString("Save As"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(WBLocalizedString("QuickTime Movies (*.mov)"));
    // Added when the name typed has no extension: "take" comes back as "take.mov".
    dialog->setDefaultSuffix(QStringLiteral("mov"));
    dialog->setDirectory(initialFolder());
    // Selected after the directory is set, so the bare name is taken relative to that folder.
    dialog->selectFile(suggestedName);
    return dialog;
}

QString run(QWidget* window, const QString& suggestedName)
{
    const std::unique_ptr<QFileDialog> dialog = make(window, suggestedName);
    // The empty check guards constFirst(), which needs at least one element.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}

} // namespace WBSaveAsPanel
