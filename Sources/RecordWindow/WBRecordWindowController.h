#pragma once

#include "WBEffectsMatrix.h"
#include "WBGenderRecordingControl.h"
#include "WBImageGroupButton.h"
#include "WBMovieSliderCell.h"
#include "WBProgressView.h"
#include "WBRecordWindowState.h"
#include "WBRecordingFailure.h"
#include "WBRecordingIntervals.h"
#include "WBRecordingLevelView.h"
#include "WBTimeSliderCellDelegate.h"

#include <QAbstractButton>
#include <QLabel>

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenuBar;
class QToolButton;
class QTimer;
class WBAudioBackend;
class WBCurrentFile;
class WBMainWindow;
class WBMovie;
class WBRecordWindowActions;
class WBRecordingManager;
class WBResponderChain;
class WBUserDefaults;

// Runs the recorder window: record and stop, pause and resume, playback of the last take with
// its position slider, the elapsed time, the voice effect (asking the voice's gender once),
// Save As of the take and the two action buttons. Every recording goes to a new temporary path
// that becomes the application's current file. Keeps the recorder menu's titles in step.
class WBRecordWindowController : public QObject,
                                 public WBTimeSliderCellDelegate,
                                 public WBGenderRecordingControl
{
    Q_OBJECT

public:
    // Makes the action button of the window (a plain tool button when empty).
    using ActionButtonFactory = std::function<QToolButton*(QWidget* parent)>;
    // Makes the menu bar the window shows at its top (none when empty).
    using MenuBarFactory = std::function<QMenuBar*(QWidget* parent)>;

    // What the window works with.
    struct Collaborators
    {
        WBRecordingManager& engine;
        WBUserDefaults& defaults;
        // Set to each new take.
        WBCurrentFile& currentFile;
        // Performs the actions; none: the action buttons do nothing.
        WBRecordWindowActions* actions = nullptr;
        // The main menu, whose recorder menu the window drives; none: no menu.
        WBResponderChain* mainMenu = nullptr;
        ActionButtonFactory actionButtonFactory = {};
        // Where takes play; without one a take cannot be played.
        WBAudioBackend* movieBackend = nullptr;
        // In the taskbar mode, the main menu's bar.
        MenuBarFactory menuBarFactory = {};
    };

    explicit WBRecordWindowController(const Collaborators& collaborators,
                                      QObject* parent = nullptr);
    ~WBRecordWindowController() override;

    // The window, loaded on the first call.
    WBMainWindow* window();
    bool isWindowLoaded() const { return mWindow != nullptr; }
    // Shows the window in front, restored when it was minimized, and makes it the active one.
    void showWindow();

    void firstButtonPressed(QObject* sender);
    void startStopRecording(QObject* sender) { firstButtonPressed(sender); }
    void secondButtonPressed(QObject* sender);
    void playOrPause(QObject* sender);
    void stopRecordingAndPlayback();
    // The sender is a menu item (its tag) or the effects matrix (its selected cell).
    void selectEffect(QObject* sender);
    void selectEffectWithTag(int tag);
    void save(QObject* sender);
    void performCurrentAction(QObject* sender);
    void showActionsMenu(QObject* sender);
    // Nothing when the item is not the window's.
    std::optional<bool> validateMenuItem(QAction* item) const;

    bool hasRecording() const { return mHasRecording; }
    void setHasRecording(bool hasRecording) { mHasRecording = hasRecording; }
    QAbstractButton* actionButton() const;
    QAbstractButton* actionMenuButton() const;

    int implementedTimeSliderCellMessages() const override { return GotoSecond; }
    void timeSliderCellGotoSecond(WBTimeSliderCell* cell, double second) override;

    // The gender sheet pauses and resumes through the window's own bookkeeping, so the time
    // it is open does not count.
    bool isRecording() const override;
    bool isPaused() const override;
    void pauseRecording() override;
    void resumeRecording() override;

    void applicationDidBecomeActive();
    void applicationDidResignActive();

    // The state the window shows.
    WBRecordWindowState state() const;
    // The path of the last recording started here; empty before the first.
    QString recordingPath() const { return mRecordingPath; }
    WBMovie* currentMovie() const { return mCurrentMovie.get(); }
    const WBRecordingIntervals& intervals() const { return mIntervals; }
    void setClock(WBRecordingIntervals::Clock clock) { mIntervals.setClock(std::move(clock)); }
    // The seconds the time field shows.
    double timeFieldValue() const { return mTimeValue; }
    bool isAlwaysOnTop() const;
    bool isPlaybackTimerRunning() const { return mPlaybackTimer != nullptr; }

    // Asks for the name to save the take as; empty when cancelled. The file dialog by default.
    using SavePanel = std::function<QString(QWidget* window, const QString& suggestedName)>;
    void setSavePanel(SavePanel panel) { mSavePanel = std::move(panel); }

    // Where takes play from now on.
    void setMovieBackend(WBAudioBackend* backend) { mMovieBackend = backend; }

    WBImageGroupButton* recordButton() const { return oRecordButton; }
    WBImageGroupButton* playButton() const { return oPlayButton; }
    WBEffectsMatrix* effectsMatrix() const { return oEffectsMatrix; }
    WBProgressView* progressView() const { return oProgressView; }
    WBRecordingLevelView* recordingLevelView() const { return oRecordingLevelView; }
    WBMovieSliderCell* progressSlider() const { return oProgressSlider; }
    QWidget* progressControl() const { return oProgressMatrix; }
    QLabel* timeTextField() const { return oTimeTextField; }

signals:
    // The window closed; the controller goes at the next event pass.
    void windowDidClose();

private:
    void p_loadWindow();
    void p_buildInterface();
    void p_joinMainMenu();
    void p_startRecording();
    void p_stopRecording();
    void p_recordingDidStop();
    // Opens the take at the recording path for playback; no movie when it cannot be read.
    void p_openTake();
    // Opens the take that is open only to play, where it stood.
    void p_reopenTake();
    // Closes the take that is open only to play, unless it plays.
    void p_closeTakeUnlessPlaying();
    // Lets go of a take cut back on a full disk, then shows the failure.
    void p_takeDidFail(const WBRecordingFailure& failure);
    // Shows what the engine could not do: on the window when it is shown, else on its own.
    void p_presentFailure(const WBRecordingFailure& failure);
    void p_checkGender(int tag);
    void p_setImageGroupToButton(const QString& group, WBImageGroupButton* button);
    void p_updateUIElements();
    void p_startPlaybackTimer();
    void p_stopPlaybackTimer();
    void p_playbackTimerFired();
    void p_setNeedsDisplaySelectedEffect();
    void p_powerLevelDidUpdate();
    void p_setTime(double seconds);
    void p_setAlwaysOnTop(bool onTop);
    void p_windowWillClose();
    bool p_isTakePlaying() const;

    WBRecordingManager& mEngine;
    WBUserDefaults& mDefaults;
    WBCurrentFile& mCurrentFile;
    WBRecordWindowActions* mActions;
    ActionButtonFactory mActionButtonFactory;
    MenuBarFactory mMenuBarFactory;

    QPointer<QAbstractButton> oActionButton;
    QPointer<QAbstractButton> oActionMenuButton;
    QPointer<WBImageGroupButton> oRecordButton;
    QPointer<WBImageGroupButton> oPlayButton;
    QPointer<QWidget> oProgressMatrix;
    QPointer<WBEffectsMatrix> oEffectsMatrix;
    QPointer<WBMovieSliderCell> oProgressSlider;
    QPointer<QLabel> oTimeTextField;
    QPointer<WBRecordingLevelView> oRecordingLevelView;
    QPointer<WBProgressView> oProgressView;

    std::unique_ptr<WBMainWindow> mWindow;
    QPointer<WBResponderChain> mMainMenu;
    std::unique_ptr<WBMovie> mCurrentMovie;
    QTimer* mPlaybackTimer = nullptr;
    bool mActive = false;
    bool mHasRecording = false;
    bool mClosing = false;
    bool mTakeRecording = false; // a recording started here has not been taken in yet
    bool mRedrawEffect = false;
    WBRecordingIntervals mIntervals;
    QString mRecordingPath;
    // The take is open only while it plays (one cut back on a full disk), else closed and
    // standing at that second.
    bool mOpenTakeOnlyToPlay = false;
    double mClosedTakeSecond = 0.0;
    // What the window had before the running take: given back when the take leaves no file.
    struct Before
    {
        QString currentFilepath;
        QString recordingPath;
        bool hasRecording = false;
    } mBeforeTake;
    double mTimeValue = 0.0;
    SavePanel mSavePanel;
    WBAudioBackend* mMovieBackend = nullptr;
};
