#pragma once

#include <QMainWindow>

class WBUserDefaults;
class WBWindowFrame;

// The notes window: the space bar that reaches it plays or pauses; its frame is kept under the
// autosave name "notesWindow".
class WBNotesWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr const char* kAutosaveName = "notesWindow";

    explicit WBNotesWindow(WBUserDefaults& defaults, QWidget* parent = nullptr);

    // The saved frame brought onto a screen, else centred on its screen; from then on every
    // move and resize is kept.
    void restoreFrame();

signals:
    void playOrPauseRequested();
    void windowWillClose();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    WBWindowFrame* mFrame;
};
