/*
 * Runs the recorder window: it builds the window on first use, turns button presses and menu
 * selectors into calls on the recording engine and the current movie, and sets the controls from
 * the combined state. A take goes from p_startRecording through the engine's stop to
 * p_recordingDidStop, which opens the file as mCurrentMovie; a timer then follows its playback.
 * p_updateUIElements shows state changes, deriving the look from state(). The window must be
 * loaded before the controls with an o prefix are used. Closing the window stops recording and
 * playback and schedules the controller's own deletion.
 */
#include "WBRecordWindowController.h"

#include "WBAlertPresenter.h"
#include "WBCurrentFile.h"
#include "WBEffectTitles.h"
#include "WBEffectsMatrix.h"
#include "WBEffectsView.h"
#include "WBErrorPresenter.h"
#include "WBGenderWindowController.h"
#include "WBImageGroupButton.h"
#include "WBLocalizedString.h"
#include "WBMainWindow.h"
#include "WBMovie.h"
#include "WBMovieAdditions.h"
#include "WBMovieSliderCell.h"
#include "WBNotificationCenter.h"
#include "WBProgressView.h"
#include "WBRecordWindowActions.h"
#include "WBRecorderMenu.h"
#include "WBRecordingLevelView.h"
#include "WBRecordingManager.h"
#include "WBResponderChain.h"
#include "WBSaveAsPanel.h"
#include "WBTakeCopier.h"
#include "WBTemporaryRecordingPath.h"
#include "WBTimeFormatter.h"
#include "WBUserDefaults.h"
#include "WBWindowAdditions.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kSelectedEffectKey = QStringLiteral("selectedEffect");
const QString kAlwaysOnTopKey = QStringLiteral("alwaysOnTopWhileRecording");
const QString kGenderSelectedKey = QStringLiteral("genderSelected");
constexpr int kPlaybackInterval = 50;
constexpr int kWindowWidth = 320;
constexpr int kTopBandHeight = 60;
constexpr int kBottomBandHeight = 24;
constexpr int kEffectColumns = 3;

// The small flat buttons of the window's bottom band.
QToolButton* bandButton(const QString& objectName, QWidget* parent, QToolButton* made = nullptr)
{
    QToolButton* button = made ? made : new QToolButton(parent);
    button->setObjectName(objectName);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setFixedHeight(20);
    button->setStyleSheet(QStringLiteral(
        "QToolButton { color: #d8dbe0; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #50545b, stop:1 #2c2f34); border: 1px solid #16171a; border-radius: 9px;"
        " padding: 0px 8px; font-size: 11px; }"
        "QToolButton:pressed { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #2a2d31, stop:1 #3c4046); }"
        "QToolButton:disabled { color: #8a8e94; }"));
    return button;
}

} // namespace

WBRecordWindowController::WBRecordWindowController(const Collaborators& collaborators,
                                                   QObject* parent)
    : QObject(parent), mEngine(collaborators.engine), mDefaults(collaborators.defaults),
      mCurrentFile(collaborators.currentFile), mActions(collaborators.actions),
      mActionButtonFactory(collaborators.actionButtonFactory),
      mMenuBarFactory(collaborators.menuBarFactory), mMainMenu(collaborators.mainMenu),
      mMovieBackend(collaborators.movieBackend)
{
    // After did-stop, so the take is already open when its failure is shown.
    connect(&mEngine, &WBRecordingManager::takeFailed, this,
            &WBRecordWindowController::p_takeDidFail);
    // The take goes on meanwhile.
    connect(&mEngine, &WBRecordingManager::effectFailed, this,
            &WBRecordWindowController::p_presentFailure);
}

// The slider's delegate and the menu responders point at this object, so they are cut off before
// the controls go. Deleting the progress control and the level bar ahead of the window also takes
// them out of its children, so the window can't delete them a second time.
WBRecordWindowController::~WBRecordWindowController()
{
    if (oProgressSlider)
        oProgressSlider->setDelegate(nullptr);
    if (mMainMenu)
        mMainMenu->removeResponders(this);
    // The progress control and the level bar may be out of the window; they go with it here.
    delete oProgressMatrix;
    delete oRecordingLevelView;
    mWindow.reset();
}

// p_loadWindow assigns mWindow before it does anything else, so a call to window() while loading
// returns that window instead of building another.
WBMainWindow* WBRecordWindowController::window()
{
    if (!mWindow)
        p_loadWindow();
    return mWindow.get();
}

void WBRecordWindowController::showWindow()
{
    WBWindowAdditions::bringForward(window());
}

// Loading

void WBRecordWindowController::p_loadWindow()
{
    // The order matters: setUp looks whether there is a menu bar when it decides where the menu
    // keys belong, and its toggle sets the visibility of the effects area that p_buildInterface
    // hands over. So both come before it.
    mWindow = std::make_unique<WBMainWindow>(mDefaults);
    // However the window comes up (a menu, the bus, the hot key), it has its menu bar.
    if (mMenuBarFactory)
        mWindow->setMenuBar(mMenuBarFactory(mWindow.get()));
    p_buildInterface();
    mWindow->setUp(mMainMenu, mActions);
    p_joinMainMenu();
    connect(mWindow.get(), &WBMainWindow::windowWillClose, this,
            &WBRecordWindowController::p_windowWillClose);

    mActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    oProgressSlider->setDelegate(this);
    oRecordingLevelView->setGeometry(oProgressMatrix->geometry());
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    applicationDidBecomeActive();
                else
                    applicationDidResignActive();
            });
    const int tag = int(mDefaults.integerForKey(kSelectedEffectKey));
    // The meter's input opens once the window is up: opening it waits for the sound server.
    QTimer::singleShot(0, this, &WBRecordWindowController::p_startPreviewWhenShown);
    oEffectsMatrix->selectCellWithTag(tag);
    WBNotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(WBPowerLevelDidUpdateNotification), nullptr,
        [this](const WBNotification&) { p_powerLevelDidUpdate(); });
    WBNotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(kWBDidStopRecordingNotification), nullptr,
        [this](const WBNotification&) { p_recordingDidStop(); });
    // The cell is selected already, so this sets the menu's check mark, the engine's effect and
    // the stored tag. It goes round selectEffect, so restoring a gendered effect doesn't open the
    // gender sheet.
    selectEffectWithTag(tag);
    p_updateUIElements();
}

// Starts the meter's input or, if the window is minimized, leaves an event filter that tries again
// once it is restored. It runs from the event loop, so the window may be closing by then; starting
// would undo the stopPreview in p_windowWillClose.
void WBRecordWindowController::p_startPreviewWhenShown()
{
    if (mClosing)
        return;
    if (mWindow->isMinimized()) {
        mWindow->installEventFilter(this);
        return;
    }
    mEngine.startPreview();
}

// Takes itself off at the first change out of the minimized state, so one restore makes one new
// attempt. The event still reaches the window, as the base method returns false.
bool WBRecordWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mWindow.get() && event->type() == QEvent::WindowStateChange &&
        !mWindow->isMinimized()) {
        mWindow->removeEventFilter(this);
        p_startPreviewWhenShown();
    }
    return QObject::eventFilter(watched, event);
}

// Builds three bands in the content view: of the 332 pixels with the effects shown, 60 go to the
// top band, 24 to the bottom one and 248 are left for the effects. The level bar and the progress
// control both stay hidden here; p_updateUIElements picks the one for the well.
void WBRecordWindowController::p_buildInterface()
{
    WBMainWindow* window = mWindow.get();
    window->setObjectName(QStringLiteral("recordWindow"));
    window->setFixedWidth(kWindowWidth);
    QWidget* content = window->contentView();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Top band: the two buttons, the well of the level bar and slider, the time.
    auto* top = new QWidget(content);
    top->setFixedHeight(kTopBandHeight);
    auto* controls = new QHBoxLayout(top);
    controls->setContentsMargins(12, 0, 12, 0);
    controls->setSpacing(6);
    oRecordButton = new WBImageGroupButton(top);
    oRecordButton->setObjectName(QStringLiteral("recordButton"));
    oRecordButton->setFixedSize(34, 34);
    oPlayButton = new WBImageGroupButton(top);
    oPlayButton->setObjectName(QStringLiteral("playButton"));
    oPlayButton->setFixedSize(34, 34);
    oPlayButton->setEnabled(false);
    oProgressView = new WBProgressView(top);
    oProgressView->setObjectName(QStringLiteral("progressView"));
    oTimeTextField = new QLabel(top);
    oTimeTextField->setObjectName(QStringLiteral("timeTextField"));
    oTimeTextField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    oTimeTextField->setFixedWidth(46);
    QFont timeFont = oTimeTextField->font();
    timeFont.setPixelSize(13);
    timeFont.setBold(true);
    oTimeTextField->setFont(timeFont);
    oTimeTextField->setStyleSheet(QStringLiteral("color: #e6e8eb;"));
    controls->addWidget(oRecordButton);
    controls->addWidget(oPlayButton);
    controls->addSpacing(6);
    controls->addWidget(oProgressView, 1);
    controls->addWidget(oTimeTextField);
    layout->addWidget(top);

    // The level bar and the progress control take turns in the well.
    oRecordingLevelView = new WBRecordingLevelView(oProgressView);
    oRecordingLevelView->setObjectName(QStringLiteral("recordingLevelView"));
    WBRecordingManager* engine = &mEngine;
    oRecordingLevelView->setLevelSource([engine] {
        const WBPowerLevel level = engine->powerLevel();
        return std::pair<float, float>(level.average, level.peak);
    });
    oProgressMatrix = new QWidget(oProgressView);
    oProgressMatrix->setObjectName(QStringLiteral("progressMatrix"));
    auto* progressLayout = new QHBoxLayout(oProgressMatrix);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    oProgressSlider = new WBMovieSliderCell(oProgressMatrix);
    oProgressSlider->setObjectName(QStringLiteral("progressSlider"));
    progressLayout->addWidget(oProgressSlider);
    oProgressMatrix->hide();
    oRecordingLevelView->hide();

    // Effects area.
    auto* effectsView = new WBEffectsView(content);
    effectsView->setObjectName(QStringLiteral("effectsView"));
    auto* effectsLayout = new QVBoxLayout(effectsView);
    effectsLayout->setContentsMargins(0, 0, 0, 0);
    QList<WBEffectsMatrix::Effect> effects;
    for (const WBEffectTitles::Effect& effect : WBEffectTitles::effects())
        effects.append({effect.tag, effect.title});
    oEffectsMatrix = new WBEffectsMatrix(effects, kEffectColumns, effectsView);
    oEffectsMatrix->setObjectName(QStringLiteral("effectsMatrix"));
    oEffectsMatrix->setRecordingSource([engine] {
        return WBEffectCell::RecordingState{engine->isRecording(), engine->isPaused()};
    });
    effectsLayout->addWidget(oEffectsMatrix);
    layout->addWidget(effectsView, 1);
    window->setEffectsArea(effectsView);
    // Takes up the spare height while the effects area is hidden: 106 - 60 - 24 = 22. With the
    // area shown it gets nothing, as the area has a stretch factor of 1.
    layout->addStretch(0);

    // Bottom band: the effects toggle, the action button and its menu.
    auto* bottom = new QWidget(content);
    bottom->setFixedHeight(kBottomBandHeight);
    auto* band = new QHBoxLayout(bottom);
    band->setContentsMargins(8, 0, 8, 2);
    band->setSpacing(4);
    QToolButton* toggle = bandButton(QStringLiteral("effectsToggle"), bottom);
    toggle->setText(WBLocalizedString("Effects"));
    toggle->setToolTip(WBLocalizedString("Show or hide the effects"));
    QToolButton* action = bandButton(QStringLiteral("actionButton"), bottom,
                                     mActionButtonFactory ? mActionButtonFactory(bottom) : nullptr);
    if (!mActionButtonFactory)
        action->setText(WBLocalizedString("No Action"));
    action->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    action->setIconSize(QSize(14, 14));
    action->setMaximumWidth(170);
    QToolButton* menu = bandButton(QStringLiteral("actionMenuButton"), bottom);
    menu->setText(QStringLiteral("\u25BE"));
    menu->setToolTip(WBLocalizedString("Actions"));
    band->addWidget(toggle);
    band->addStretch(1);
    band->addWidget(action);
    band->addWidget(menu);
    layout->addWidget(bottom);
    oActionButton = action;
    oActionMenuButton = menu;

    connect(oRecordButton, &QAbstractButton::clicked, this,
            [this] { firstButtonPressed(oRecordButton); });
    connect(oPlayButton, &QAbstractButton::clicked, this,
            [this] { secondButtonPressed(oPlayButton); });
    connect(oEffectsMatrix, &WBEffectsMatrix::cellActivated, this,
            [this] { selectEffect(oEffectsMatrix); });
    connect(action, &QAbstractButton::clicked, this,
            [this] { performCurrentAction(oActionButton); });
    connect(menu, &QAbstractButton::clicked, this, [this] { showActionsMenu(oActionMenuButton); });
    connect(toggle, &QAbstractButton::clicked, window, &WBMainWindow::toggleEffects);
}

// Registers a second responder in the chain; the window joined in setUp with its own selectors.
// Returning false tells the chain that the selector isn't handled here. The menu item comes along
// as the sender, which matters to selectEffect: it reads the tag from the item.
void WBRecordWindowController::p_joinMainMenu()
{
    if (!mMainMenu)
        return;
    WBResponderChain::Responder responder;
    responder.perform = [this](const QString& selector, QAction* item) {
        if (selector == QLatin1String("firstButtonPressed"))
            firstButtonPressed(item);
        else if (selector == QLatin1String("secondButtonPressed"))
            secondButtonPressed(item);
        else if (selector == QLatin1String("selectEffect"))
            selectEffect(item);
        else if (selector == QLatin1String("save"))
            save(item);
        else if (selector == QLatin1String("performCurrentAction"))
            performCurrentAction(item);
        else
            return false;
        return true;
    };
    responder.validate = [this](const QString&, QAction* item) { return validateMenuItem(item); };
    mMainMenu->addResponder(this, responder);
}

// State

bool WBRecordWindowController::p_isTakePlaying() const
{
    return mCurrentMovie && WBMovieAdditions::isPlaying(*mCurrentMovie);
}

WBRecordWindowState WBRecordWindowController::state() const
{
    WBRecordWindowState state;
    state.recording = mEngine.isRecording();
    state.paused = mEngine.isPaused();
    // A take that is kept closed between playbacks still counts, so that it can be played although
    // mCurrentMovie is null.
    state.hasTake = mCurrentMovie != nullptr || mOpenTakeOnlyToPlay;
    state.takePlaying = p_isTakePlaying();
    state.hasRecording = mHasRecording;
    return state;
}

bool WBRecordWindowController::isRecording() const
{
    return mEngine.isRecording();
}

bool WBRecordWindowController::isPaused() const
{
    return mEngine.isPaused();
}

bool WBRecordWindowController::isAlwaysOnTop() const
{
    return mWindow && mWindow->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

QAbstractButton* WBRecordWindowController::actionButton() const
{
    return oActionButton;
}

QAbstractButton* WBRecordWindowController::actionMenuButton() const
{
    return oActionMenuButton;
}

// Buttons

void WBRecordWindowController::firstButtonPressed(QObject*)
{
    // showWindow also loads the window, whose play button p_startRecording uses. While closing,
    // this method is called just to stop the take, and the window must not come forward again.
    if (!mClosing)
        showWindow();
    if (mEngine.isRecording())
        p_stopRecording();
    else
        p_startRecording();
}

// One button with four meanings, tested in this order: resume, pause, stop the playback, play.
// Paused comes first, because a paused take that still counts as recording would go to
// pauseRecording, which ignores it.
void WBRecordWindowController::secondButtonPressed(QObject*)
{
    window();
    if (mEngine.isPaused()) {
        resumeRecording();
    } else if (mEngine.isRecording()) {
        pauseRecording();
    } else if (p_isTakePlaying()) {
        // The playback timer notices the stop on its next tick, after about 50 ms at most, and
        // enables the effects again.
        mCurrentMovie->stop();
    } else {
        oEffectsMatrix->setEnabled(false);
        if (!mCurrentMovie && mOpenTakeOnlyToPlay)
            p_reopenTake();
        if (mCurrentMovie)
            mCurrentMovie->play();
        // Started even when there is no movie: the first tick then finds nothing playing and
        // enables the effects again.
        p_startPlaybackTimer();
    }
    p_updateUIElements();
}

// A recording isn't paused here: the first press stops it, which opens the take, and the second
// plays it.
void WBRecordWindowController::playOrPause(QObject* sender)
{
    if (mEngine.isRecording())
        firstButtonPressed(nullptr);
    secondButtonPressed(sender);
}

// Each press is made only when it would stop something; at other times the buttons would start a
// recording or a playback.
void WBRecordWindowController::stopRecordingAndPlayback()
{
    if (mEngine.isRecording())
        firstButtonPressed(nullptr);
    if (p_isTakePlaying())
        secondButtonPressed(nullptr);
}

// The engine and mIntervals, which supplies the time shown, have to be paused and resumed
// together.
void WBRecordWindowController::pauseRecording()
{
    if (!mEngine.isRecording() || mEngine.isPaused())
        return;
    mEngine.pauseRecording();
    mIntervals.pause();
    p_updateUIElements();
}

void WBRecordWindowController::resumeRecording()
{
    if (!mEngine.isPaused())
        return;
    mEngine.unpauseRecording();
    mIntervals.resume();
    p_updateUIElements();
}

// Recording

void WBRecordWindowController::p_startRecording()
{
    if (mEngine.isRecording())
        return;
    // The movie is stopped but kept: if the new take leaves no file, it is still there as the take
    // to go back to.
    if (p_isTakePlaying())
        mCurrentMovie->stop();

    const QString path = WBTemporaryRecordingPath::newPath();
    WBTemporaryRecordingPath::createFolder(path);
    const QString previousPath = mCurrentFile.currentFilepath();
    // Observers of the start notification read the new path.
    mCurrentFile.setCurrentFilepath(path);
    WBRecordingFailure failure;
    if (!mEngine.startNewRecordingToFilePath(path, &failure)) {
        // Nothing was recorded: the window stays as it was.
        mCurrentFile.setCurrentFilepath(previousPath);
        WBTemporaryRecordingPath::removeUnrecorded(path);
        p_updateUIElements();
        p_presentFailure(failure);
        return;
    }
    // Filled before the next lines overwrite the members. The current file has changed already, so
    // its old path comes from previousPath.
    mBeforeTake = {previousPath, mRecordingPath, mHasRecording};
    mRecordingPath = path;
    // Set after the engine has started, so that p_recordingDidStop ignores a stop that belongs to
    // no take of this window.
    mTakeRecording = true;
    oPlayButton->setEnabled(true);
    mHasRecording = true;
    mIntervals.start();
    p_setTime(0);
    if (mDefaults.boolForKey(kAlwaysOnTopKey))
        p_setAlwaysOnTop(true);
    p_updateUIElements();
}

void WBRecordWindowController::p_stopRecording()
{
    if (!mEngine.isRecording())
        return;
    // The stop notification may have run p_recordingDidStop by the time this returns;
    // mTakeRecording then makes the direct call below do nothing.
    mEngine.stopRecording();
    p_recordingDidStop();
}

// Finishes a take once, whether p_stopRecording or the notification gets here first, as the flag
// is cleared before the rest. Either the new file becomes the open take, or the values saved in
// mBeforeTake come back, with the old movie left untouched. The time and the slider then start
// from zero.
void WBRecordWindowController::p_recordingDidStop()
{
    // Also reached when the engine ends a take on its own, after a write failure.
    if (!mTakeRecording || mEngine.isRecording())
        return;
    mTakeRecording = false;
    if (!QFileInfo::exists(mRecordingPath)) {
        // Stopped before any sound arrived, the take left no file (the engine says so): the
        // window goes back to the take it had, as after a start that failed.
        WBTemporaryRecordingPath::removeUnrecorded(mRecordingPath);
        mCurrentFile.setCurrentFilepath(mBeforeTake.currentFilepath);
        mRecordingPath = mBeforeTake.recordingPath;
        mHasRecording = mBeforeTake.hasRecording;
        oPlayButton->setEnabled(mHasRecording);
    } else {
        // May be left over from an earlier take that was cut; the new one is held open unless
        // takeFailed marks it too.
        mOpenTakeOnlyToPlay = false;
        p_openTake();
    }
    oProgressSlider->setCurrentTime(0, true);
    oProgressSlider->setTotalTime(mCurrentMovie && mCurrentMovie->timeScale() != 0
                                      ? WBMovieAdditions::durationInSeconds(*mCurrentMovie)
                                      : 0.0);
    p_setTime(0);
    p_setNeedsDisplaySelectedEffect();
    p_setAlwaysOnTop(false);
    p_updateUIElements();
}

// Leaves mCurrentMovie null when the file can't be opened, which the callers test. The old movie
// is released before the new one is opened.
void WBRecordWindowController::p_openTake()
{
    mCurrentMovie.reset();
    QString error;
    mCurrentMovie = WBMovie::open(mRecordingPath, &error, mMovieBackend);
    if (!mCurrentMovie)
        return;
    connect(mCurrentMovie.get(), &WBMovie::playbackFailed, this, [this](const QString& reason) {
        // Playback stopped where the sound server left it; the take is still there.
        p_stopPlaybackTimer();
        // The movie that sends this goes once the signal is over.
        QTimer::singleShot(0, this, &WBRecordWindowController::p_closeTakeUnlessPlaying);
        p_updateUIElements();
        p_presentFailure({WBLocalizedString("Problem Playing"), reason});
    });
}

// Opens the closed take and goes to the remembered position: closed at 12.5 seconds, it plays on
// from 12.5, or from where the slider was moved meanwhile.
void WBRecordWindowController::p_reopenTake()
{
    p_openTake();
    if (mCurrentMovie)
        WBMovieAdditions::gotoSecond(*mCurrentMovie, mClosedTakeSecond);
    else
        // Gone meanwhile: the window has no take to play, as for one that cannot be opened.
        mOpenTakeOnlyToPlay = false;
}

// Does nothing unless the take is marked as open only to play and isn't playing now. The position
// is read before the movie goes, for p_reopenTake.
void WBRecordWindowController::p_closeTakeUnlessPlaying()
{
    if (!mOpenTakeOnlyToPlay || !mCurrentMovie || p_isTakePlaying())
        return;
    mClosedTakeSecond = WBMovieAdditions::currentTimeInSeconds(*mCurrentMovie);
    mCurrentMovie.reset();
}

void WBRecordWindowController::p_takeDidFail(const WBRecordingFailure& failure)
{
    // A take cut back on a full disk stays the current file, and is kept open only while it
    // plays: deleting it gives its space back, so that the next take can be written.
    if (!failure.cutTake.isEmpty() && failure.cutTake == mRecordingPath && mCurrentMovie &&
        mCurrentMovie->path() == mRecordingPath) {
        // Set first, as p_closeTakeUnlessPlaying returns at once without it. state() goes on
        // reporting a take because of it, so the play button can open the file again.
        mOpenTakeOnlyToPlay = true;
        p_closeTakeUnlessPlaying();
    }
    p_presentFailure(failure);
}

void WBRecordWindowController::p_presentFailure(const WBRecordingFailure& failure)
{
    if (failure.isEmpty())
        return;
    WBAlert alert;
    alert.title = failure.title;
    alert.message = failure.message;
    alert.critical = true;
    if (mWindow && mWindow->isVisible())
        alert.window = mWindow.get();
    WBAlertPresenter::beginSheet(alert);
}

void WBRecordWindowController::p_setAlwaysOnTop(bool onTop)
{
    // p_recordingDidStop passes false whether or not the window was on top; without this test the
    // native window would be re-created for nothing.
    if (!mWindow || isAlwaysOnTop() == onTop)
        return;
    const bool visible = mWindow->isVisible();
    // Changing the flag re-creates the native window, which hides it.
    mWindow->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible)
        mWindow->show();
}

void WBRecordWindowController::p_setTime(double seconds)
{
    // The full value is kept, while the label gets whole seconds, cut off and not rounded: 59 for
    // 59.9.
    mTimeValue = seconds;
    if (oTimeTextField)
        oTimeTextField->setText(WBTimeFormatter::stringForSeconds(qint64(seconds)));
}

// Playback

void WBRecordWindowController::p_startPlaybackTimer()
{
    if (mPlaybackTimer)
        return;
    mPlaybackTimer = new QTimer(this);
    mPlaybackTimer->setInterval(kPlaybackInterval);
    connect(mPlaybackTimer, &QTimer::timeout, this,
            &WBRecordWindowController::p_playbackTimerFired);
    mPlaybackTimer->start();
}

void WBRecordWindowController::p_stopPlaybackTimer()
{
    delete mPlaybackTimer;
    mPlaybackTimer = nullptr;
}

// While the take plays, moves the time and the slider along. The first tick after it has ended or
// been stopped clears up: the timer goes, a take open only to play is closed, and the effects that
// secondButtonPressed disabled come back.
void WBRecordWindowController::p_playbackTimerFired()
{
    if (p_isTakePlaying()) {
        const double now = WBMovieAdditions::currentTimeInSeconds(*mCurrentMovie);
        p_setTime(now);
        oProgressSlider->setCurrentTime(now);
        return;
    }
    p_stopPlaybackTimer();
    p_closeTakeUnlessPlaying();
    p_updateUIElements();
    oEffectsMatrix->setEnabled(true);
}

void WBRecordWindowController::timeSliderCellGotoSecond(WBTimeSliderCell*, double second)
{
    // With no movie to ask, the slider's length bounds the position: with 30 seconds in all, 31.2
    // becomes 30 and -1 becomes 0.
    if (!mCurrentMovie && mOpenTakeOnlyToPlay) {
        // Where the closed take will play from.
        mClosedTakeSecond = std::clamp(second, 0.0, oProgressSlider->totalTime());
        p_setTime(mClosedTakeSecond);
        return;
    }
    if (!mCurrentMovie || mCurrentMovie->timeScale() == 0)
        return;
    WBMovieAdditions::gotoSecond(*mCurrentMovie, second);
    p_setTime(second);
}

// Level

void WBRecordWindowController::p_setNeedsDisplaySelectedEffect()
{
    if (oEffectsMatrix)
        oEffectsMatrix->redrawSelectedCell();
}

void WBRecordWindowController::p_powerLevelDidUpdate()
{
    if (!mEngine.isRecording() || mEngine.isPaused())
        return;
    // Of two updates in a row, one redraws the effect cell, while both set the time.
    if (mRedrawEffect)
        p_setNeedsDisplaySelectedEffect();
    mRedrawEffect = !mRedrawEffect;
    mIntervals.update();
    p_setTime(mIntervals.duration());
}

// Interface

void WBRecordWindowController::p_updateUIElements()
{
    if (!mWindow)
        return;
    const WBRecordWindowState::Look look = state().look();
    oProgressView->replaceContentView(
        look.showsLevelBar ? static_cast<QWidget*>(oRecordingLevelView) : oProgressMatrix.data());
    if (!look.recordGroup.isEmpty())
        p_setImageGroupToButton(look.recordGroup, oRecordButton);
    p_setImageGroupToButton(look.playGroup, oPlayButton);
    if (mMainMenu) {
        if (QAction* item = mMainMenu->itemWithTag(WBRecorderMenu::kRecordItemTag))
            item->setText(look.recordItemTitle);
        if (QAction* item = mMainMenu->itemWithTag(WBRecorderMenu::kPlayItemTag))
            item->setText(look.playItemTitle);
    }
}

void WBRecordWindowController::p_setImageGroupToButton(const QString& group,
                                                       WBImageGroupButton* button)
{
    // The normal image depends on mActive, so a change of the application's state has to go
    // through p_updateUIElements again.
    button->setImageNames(WBRecordWindowState::imageName(group, mActive),
                          WBRecordWindowState::pressedImageName(group));
}

void WBRecordWindowController::applicationDidBecomeActive()
{
    mActive = true;
    p_updateUIElements();
}

void WBRecordWindowController::applicationDidResignActive()
{
    mActive = false;
    p_updateUIElements();
}

// Effects

void WBRecordWindowController::selectEffect(QObject* sender)
{
    // An effect item carries its tag in its data, and the matrix gives that of its selected cell;
    // with another sender the tag stays -1.
    int tag = -1;
    if (auto* item = qobject_cast<QAction*>(sender))
        tag = item->data().toInt();
    else if (auto* matrix = qobject_cast<WBEffectsMatrix*>(sender))
        tag = matrix->selectedTag();
    p_checkGender(tag);
    selectEffectWithTag(tag);
}

void WBRecordWindowController::p_checkGender(int tag)
{
    // The sheet comes up for gendered effects as long as the genderSelected default isn't set.
    if (mDefaults.boolForKey(kGenderSelectedKey) || !WBEffectTitles::isGendered(tag))
        return;
    auto* sheet = new WBGenderWindowController(*this, mDefaults, window());
    sheet->beginSheet();
}

// Brings the menu, the engine, the stored default and the matrix to the same tag. The menu is
// skipped when there is none, and the matrix when it doesn't exist yet.
void WBRecordWindowController::selectEffectWithTag(int tag)
{
    if (mMainMenu) {
        if (QMenu* effects = WBRecorderMenu::effectsMenu(*mMainMenu)) {
            for (QAction* item : effects->actions())
                item->setChecked(false);
            // isCheckable keeps out separators and the like: an action without data reads as 0 and
            // would match a tag of 0.
            for (QAction* item : effects->actions())
                if (item->isCheckable() && item->data().toInt() == tag) {
                    item->setChecked(true);
                    break;
                }
        }
    }
    mEngine.selectEffect(tag);
    mDefaults.setObject(kSelectedEffectKey, qlonglong(tag));
    // After a click in the matrix the tag is the same already; after a menu choice the matrix has
    // to follow.
    if (oEffectsMatrix && oEffectsMatrix->selectedTag() != tag)
        oEffectsMatrix->selectCellWithTag(tag);
}

// Menus and actions

std::optional<bool> WBRecordWindowController::validateMenuItem(QAction* item) const
{
    return state().validateSelector(WBResponderChain::selector(item));
}

void WBRecordWindowController::performCurrentAction(QObject*)
{
    if (mActions)
        mActions->performCurrentAction();
}

void WBRecordWindowController::showActionsMenu(QObject*)
{
    if (mActions)
        mActions->showActionsMenu(oActionMenuButton);
}

// Save As

void WBRecordWindowController::save(QObject*)
{
    // The take has to be finished before it is copied. If it left no file, mRecordingPath is back
    // at the earlier take, or empty when there was none, and then there is nothing to save.
    if (mEngine.isRecording())
        firstButtonPressed(nullptr);
    if (mRecordingPath.isEmpty())
        return;
    const SavePanel panel = mSavePanel ? mSavePanel : SavePanel(WBSaveAsPanel::run);
    const QString destination = panel(window(), QFileInfo(mRecordingPath).fileName());
    if (destination.isEmpty())
        return;
    QString reason;
    // mRecordingPath stays as it is after the copy, so the window goes on playing the temporary
    // file and can save it again.
    if (WBTakeCopier::copy(mRecordingPath, destination, &reason))
        return;
    WBError error;
    error.domain = QStringLiteral("WBErrorDomain");
    error.code = 0;
    error.localizedDescription = reason;
    error.localizedRecoverySuggestion = WBLocalizedString("Please check the file permissions.");
    WBErrorPresenter::presentErrorModalForWindow(error, window());
}

// Closing

void WBRecordWindowController::p_windowWillClose()
{
    // Set first: it keeps firstButtonPressed from bringing the window forward again and a pending
    // p_startPreviewWhenShown from opening the input.
    mClosing = true;
    mDefaults.synchronize();
    p_stopPlaybackTimer();
    mEngine.stopPreview();
    stopRecordingAndPlayback();
    emit windowDidClose();
    // This runs inside the window's own closeEvent, and the destructor deletes the window, so the
    // deletion has to wait for the event loop.
    deleteLater();
}
