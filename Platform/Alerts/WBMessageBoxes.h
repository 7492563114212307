#pragma once

// The program's alert boxes: QMessageBox dialogs, modal or as window-modal sheets.
namespace WBMessageBoxes {
// Makes WBAlertPresenter show its alerts in message boxes.
void install();
} // namespace WBMessageBoxes
