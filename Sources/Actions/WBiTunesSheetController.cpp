/*
 * Builds the playlist sheet and its new-playlist panel, with the combo box as the one list of
 * titles. The box is filled at construction, and a newly named playlist is just appended to it: no
 * file is made here, but the name already counts in the next duplicate check. OK and Cancel both
 * end in done(), whose finished signal tells the owner to read selectedPlaylist().
 */
#include "WBiTunesSheetController.h"

#include "WBAlertPresenter.h"
#include "WBImageCache.h"
#include "WBLocalizedString.h"
#include "WBMusicLibrary.h"
#include "WBNotificationCenter.h"
#include "WBReadableColors.h"
#include "WBUserDefaults.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QIcon namedIcon(const char* name)
{
    return QIcon(QPixmap::fromImage(WBImageCache::image(QString::fromLatin1(name))));
}
} // namespace

WBiTunesSheetController::WBiTunesSheetController(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(WBLocalizedString("Send to Music Library"));
    // Window modality blocks the parent's window, so without a parent the whole application has to
    // be blocked.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    WBReadableColors::makeSelectionReadable(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(WBLocalizedString("Add the recording to the playlist:"), this));
    auto* row = new QHBoxLayout;
    oPlaylistPopUpButton = new QComboBox(this);
    oPlaylistPopUpButton->setObjectName(QStringLiteral("playlists"));
    oPlaylistPopUpButton->setMinimumWidth(200);
    // Its rows are drawn as a menu's, with the menus' selection unless its list has one.
    WBReadableColors::makeSelectionReadable(oPlaylistPopUpButton->view());
    auto* newButton = new QPushButton(WBLocalizedString("New Playlist..."), this);
    // Return presses OK, also while this button has the focus (as it has once a new playlist
    // is named); Space presses it.
    newButton->setAutoDefault(false);
    row->addWidget(oPlaylistPopUpButton, 1);
    row->addWidget(newButton);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(newButton, &QPushButton::clicked, this, &WBiTunesSheetController::openNewPlaylistPanel);
    connect(buttons, &QDialogButtonBox::accepted, this, &WBiTunesSheetController::theSheetOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &WBiTunesSheetController::theSheetCancel);

    oNewPlaylistPanel = new QDialog(this);
    oNewPlaylistPanel->setWindowTitle(WBLocalizedString("New Playlist"));
    oNewPlaylistPanel->setWindowModality(Qt::ApplicationModal);
    WBReadableColors::makeSelectionReadable(oNewPlaylistPanel);
    auto* panelLayout = new QVBoxLayout(oNewPlaylistPanel);
    panelLayout->addWidget(new QLabel(WBLocalizedString("Playlist name:"), oNewPlaylistPanel));
    oNewPlaylistTextField = new QLineEdit(oNewPlaylistPanel);
    panelLayout->addWidget(oNewPlaylistTextField);
    auto* panelButtons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, oNewPlaylistPanel);
    panelLayout->addWidget(panelButtons);
    // OK does not go straight to the panel's accept(), so that closeNewPlaylistPanel can refuse
    // the name and keep the panel open.
    connect(panelButtons, &QDialogButtonBox::accepted, this,
            [this] { closeNewPlaylistPanel(true); });
    connect(panelButtons, &QDialogButtonBox::rejected, this,
            [this] { closeNewPlaylistPanel(false); });

    // Termination counts as Cancel, so done() still emits finished and whoever waits for the sheet
    // can end its work.
    WBNotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("WB_Z_APPLICATION_WILL_TERMINATE_NOTIFICATION"), nullptr,
        [this](const WBNotification&) { theSheetCancel(); });
    p_fillPopUp();
}

WBiTunesSheetController::~WBiTunesSheetController()
{
    // The observer's closure holds this object and must not outlive it.
    WBNotificationCenter::defaultCenter().removeObserver(this);
}

void WBiTunesSheetController::p_fillPopUp()
{
    // The library title is the first item and becomes the current one by itself, so it stays
    // selected when the remembered playlist no longer exists. With "Blues" and "Jazz" in the
    // folder and "Jazz" remembered, the index becomes 2.
    oPlaylistPopUpButton->clear();
    oPlaylistPopUpButton->addItem(namedIcon("playlist_library"), WBMusicLibrary::libraryTitle());
    const QString remembered = WBUserDefaults::standardUserDefaults().stringForKey(
        QStringLiteral("defaultiTunesPlaylist"));
    for (const QString& name : WBMusicLibrary::playlists()) {
        oPlaylistPopUpButton->addItem(namedIcon("playlist_folder"), name);
        if (name == remembered)
            oPlaylistPopUpButton->setCurrentIndex(oPlaylistPopUpButton->count() - 1);
    }
}

QString WBiTunesSheetController::selectedPlaylist() const
{
    return oPlaylistPopUpButton->currentText();
}

QStringList WBiTunesSheetController::playlistTitles() const
{
    QStringList titles;
    for (int i = 0; i < oPlaylistPopUpButton->count(); ++i)
        titles.append(oPlaylistPopUpButton->itemText(i));
    return titles;
}

void WBiTunesSheetController::theSheetOK()
{
    // While the panel is open a playlist is still being named, and accepting now would return the
    // old selection.
    if (!isVisible() || (oNewPlaylistPanel && oNewPlaylistPanel->isVisible()))
        return;
    done(QDialog::Accepted);
}

void WBiTunesSheetController::theSheetCancel()
{
    // A cancel after the sheet has closed, for instance at termination, must not emit finished a
    // second time.
    if (!isVisible())
        return;
    // The panel runs in the nested loop of exec(); rejecting it lets that loop return instead of
    // staying behind a closed sheet.
    if (oNewPlaylistPanel && oNewPlaylistPanel->isVisible())
        oNewPlaylistPanel->reject();
    done(QDialog::Rejected);
}

void WBiTunesSheetController::openNewPlaylistPanel()
{
    // The same panel serves each request, so the name typed last time has to go.
    oNewPlaylistTextField->clear();
    oNewPlaylistPanel->exec();
}

void WBiTunesSheetController::closeNewPlaylistPanel(bool confirmed)
{
    if (!confirmed) {
        oNewPlaylistPanel->done(QDialog::Rejected);
        return;
    }
    const QString name = oNewPlaylistTextField->text();
    // The titles come from the box and not from the folder, so they include the library's own
    // title and names added in this sheet that have no file yet.
    const QString problem = WBMusicLibrary::newPlaylistNameProblem(name, playlistTitles());
    if (!problem.isEmpty()) {
        WBAlert alert;
        alert.title = WBLocalizedString("Cannot Create Playlist");
        alert.message = problem;
        WBAlertPresenter::runModal(alert);
        return;
    }
    // The new name goes to the end and not into sorted order, so its index is the last: after the
    // library and two playlists it is 3.
    oPlaylistPopUpButton->addItem(namedIcon("playlist_folder"), name);
    oPlaylistPopUpButton->setCurrentIndex(oPlaylistPopUpButton->count() - 1);
    oNewPlaylistPanel->done(QDialog::Accepted);
}
