#pragma once

#include <QMainWindow>

class WBUserDefaults;

// The notes window: the space bar that reaches it plays or pauses; its frame is kept under the
// autosave name "notesWindow".
class WBNotesWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr const char* kAutosaveName = "notesWindow";

    explicit WBNotesWindow(WBUserDefaults& defaults, QWidget* parent = nullptr);

    // The stored frame, else centred on its screen; from then on every move and resize is kept.
    void restoreFrame();
    // The frame with the window manager's decoration, in desktop coordinates.
    void setFrame(const QRect& frame);

signals:
    void playOrPauseRequested();
    void windowWillClose();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void p_saveFrame();

    WBUserDefaults& mDefaults;
    bool mAutosave = false;
};
