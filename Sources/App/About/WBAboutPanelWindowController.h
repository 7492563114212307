#pragma once

#include <QDialog>
#include <QString>

// The about panel: the application's name, version and credits. A new one for every request;
// it deletes itself when it closes.
class WBAboutPanelWindowController : public QDialog
{
    Q_OBJECT

public:
    explicit WBAboutPanelWindowController(QWidget* parent = nullptr);

    static QString appName();
    // "Version <short version> (<build version>)".
    static QString version();
    // The credits page shipped with the program ("" when it is missing).
    static QString creditPath();

protected:
    void showEvent(QShowEvent* event) override;
};
