#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLineEdit;

// The playlist sheet of Send to Music Library: "Library" and the playlists to choose from, and a
// panel that names a new playlist (made when the sheet is confirmed).
class WBiTunesSheetController : public QDialog
{
    Q_OBJECT

public:
    explicit WBiTunesSheetController(QWidget* parent = nullptr);
    ~WBiTunesSheetController() override;

    QString selectedPlaylist() const;
    QStringList playlistTitles() const;

    void theSheetOK();
    void theSheetCancel();
    // Runs the new-playlist panel as an application-modal window.
    void openNewPlaylistPanel();
    // The panel's OK (confirmed) or Cancel: a name that cannot be used is shown in an alert
    // and keeps the panel open; a good one is added to the list and selected.
    void closeNewPlaylistPanel(bool confirmed);

    QComboBox* playlistPopUpButton() const { return oPlaylistPopUpButton; }
    QDialog* newPlaylistPanel() const { return oNewPlaylistPanel; }
    QLineEdit* newPlaylistTextField() const { return oNewPlaylistTextField; }

private:
    void p_fillPopUp();

    QComboBox* oPlaylistPopUpButton = nullptr;
    QPointer<QDialog> oNewPlaylistPanel;
    QLineEdit* oNewPlaylistTextField = nullptr;
};
