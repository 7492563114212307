#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QSplitter;
class QToolButton;
class QWidget;
class WBActiveActionsController;
class WBCustomizableToolbar;
class WBAudioBackend;
class WBFileManager;
class WBFoldersArrayController;
class WBFoldersTableView;
class WBHoldDownButton;
class WBLCDView;
class WBLibrary;
class WBMovieSliderCell;
class WBMoviePlayer;
class WBNotesArrayController;
class WBNotesPlayback;
class WBNotesTableView;
class WBNotesWindow;
class WBPlayerButton;
class WBResponderChain;
class WBSpectrumAnalyzerView;
class WBSpeedSliderCell;
class WBUndoStack;
class WBUserDefaults;
class WBVolumeSliderCell;

// Runs the notes window: the folder list and the note list side by side, the toolbar with the
// player's controls, its time display with the spectrum and the search field, which the user
// customizes; the main menu's Edit items act on the library while it is the active window.
// Closing the window saves, stops playing and lets the controller go.
class WBNotesWindowController : public QObject
{
    Q_OBJECT

public:
    struct Collaborators
    {
        WBLibrary& library;
        WBUserDefaults& defaults;
        // Where notes play; without one they cannot be played.
        WBAudioBackend* movieBackend = nullptr;
        // The actions the note menu offers; none: no actions.
        WBActiveActionsController* actions = nullptr;
        // The main menu, whose Edit items the window answers; none: no menu.
        WBResponderChain* mainMenu = nullptr;
        // Told the directory of every folder the user deletes.
        std::function<void(const QString& path)> deleteFolderCandidate = {};
        // Shows files in the file manager; none: the window makes its own.
        WBFileManager* fileManager = nullptr;
    };

    explicit WBNotesWindowController(const Collaborators& collaborators, QObject* parent = nullptr);
    ~WBNotesWindowController() override;

    // The window, loaded on the first call.
    WBNotesWindow* window();
    bool isWindowLoaded() const { return mWindow != nullptr; }
    // Shows the window in front, restored when it was minimized, and makes it the active one.
    void showWindow();

    // The search: none shows every note of the folder not deleted; a text those whose name
    // holds it, in any letter case.
    QString searchKey() const { return mSearchKey; }
    void setSearchKey(const QString& key);

    // The library's undo manager: the window's Undo and Redo act on library edits.
    WBUndoStack* windowWillReturnUndoManager() const;

    // Whether a main-menu item with the selector can be used in the window (nothing: not the
    // window's, or the window is not the active one), and performing it.
    std::optional<bool> validateMenuItem(const QString& selector, QAction* item);
    bool performMenuItem(const QString& selector, QAction* item);

    // The parts of the window, loaded with it.
    WBMoviePlayer* player() const { return mPlayer; }
    WBNotesArrayController* notesController() const { return oNotesController; }
    WBFoldersArrayController* foldersController() const { return mFoldersController; }
    WBNotesTableView* notesTableView() const { return oNotesTableView; }
    WBFoldersTableView* foldersTableView() const { return mFoldersTableView; }
    WBSpectrumAnalyzerView* spectrumAnalyzerView() const { return mSpectrumAnalyzerView; }
    WBVolumeSliderCell* volumeSlider() const { return mVolumeSlider; }
    WBSpeedSliderCell* speedSlider() const { return mSpeedSlider; }
    WBMovieSliderCell* progressSlider() const { return mProgressSlider; }
    QLineEdit* searchField() const { return mSearchField; }
    QSplitter* splitView() const { return oSplitView; }
    QWidget* folderView() const { return oFolderView; }
    QWidget* playbackControlsView() const { return oPlaybackControlsView; }
    QWidget* timeDisplayView() const { return oTimeDisplayView; }
    WBCustomizableToolbar* toolbar() const { return mToolbar; }
    QToolButton* addFolderButton() const { return mAddFolderButton; }
    QToolButton* folderActionsButton() const { return mFolderActionsButton; }
    WBPlayerButton* playPauseButton() const { return mPlayPauseButton; }
    WBHoldDownButton* prevButton() const { return mPrevButton; }
    WBHoldDownButton* nextButton() const { return mNextButton; }
    // The time text as shown: "h:mm:ss.t".
    QString timeText() const;

signals:
    // The window closed; the controller goes at the next event pass.
    void windowDidClose();

private:
    void p_loadWindow();
    QWidget* p_makePlaybackControls(QWidget* parent);
    QWidget* p_makeTimeDisplay(QWidget* parent);
    QWidget* p_makeFolderPane(QWidget* parent);
    void p_makeToolbar();
    void p_joinMainMenu();
    void p_windowWillClose();
    QWidget* p_focusedList() const;

    WBLibrary& mLibrary;
    WBUserDefaults& mDefaults;
    WBAudioBackend* mMovieBackend;
    QPointer<WBActiveActionsController> mActions;
    QPointer<WBResponderChain> mMainMenu;
    std::function<void(const QString&)> mDeleteFolderCandidate;
    QPointer<WBFileManager> mFileManager;
    QString mSearchKey;

    std::unique_ptr<WBNotesWindow> mWindow;
    WBMoviePlayer* mPlayer = nullptr;
    WBNotesArrayController* oNotesController = nullptr;
    WBNotesPlayback* mPlayback = nullptr;
    WBFoldersArrayController* mFoldersController = nullptr;
    WBNotesTableView* oNotesTableView = nullptr;
    WBFoldersTableView* mFoldersTableView = nullptr;
    WBSpectrumAnalyzerView* mSpectrumAnalyzerView = nullptr;
    QSplitter* oSplitView = nullptr;
    QWidget* oFolderView = nullptr;
    QWidget* oDividerDragView = nullptr;
    QWidget* oPlaybackControlsView = nullptr;
    QWidget* oTimeDisplayView = nullptr;
    QWidget* oSearchView = nullptr;
    QLineEdit* mSearchField = nullptr;
    WBCustomizableToolbar* mToolbar = nullptr;
    QToolButton* mAddFolderButton = nullptr;
    QToolButton* mFolderActionsButton = nullptr;
    WBPlayerButton* mPlayPauseButton = nullptr;
    WBHoldDownButton* mPrevButton = nullptr;
    WBHoldDownButton* mNextButton = nullptr;
    WBVolumeSliderCell* mVolumeSlider = nullptr;
    WBSpeedSliderCell* mSpeedSlider = nullptr;
    WBMovieSliderCell* mProgressSlider = nullptr;
    WBLCDView* mLCDView = nullptr;
    QLabel* mMinutesField = nullptr;
    QLabel* mColonField = nullptr;
    QLabel* mSecondsField = nullptr;
    QLabel* mPointField = nullptr;
    QLabel* mDeciSecondsField = nullptr;
    bool mClosing = false;
    bool mFrameRestored = false;
};
