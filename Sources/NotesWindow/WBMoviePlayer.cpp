/*
 * Plays one movie at a time and keeps the controls in step with it. Buttons and the tick lead to
 * p_startPlayback and p_stopPlayback, which change the movie's state, post the notification, tell
 * the delegate and refresh the controls, while setMovie swaps movies silently. The tick also
 * notices a movie that stopped by itself, and either goes on to the next one or reports the stop
 * and ends the timer. awakeFromNib must run before use, since it connects the controls and loads
 * the stored volume and speed.
 */
#include "WBMoviePlayer.h"

#include "WBAlertPresenter.h"
#include "WBHoldDownButton.h"
#include "WBImageCache.h"
#include "WBLocalizedString.h"
#include "WBMovie.h"
#include "WBMovieAdditions.h"
#include "WBMoviePlayerDelegate.h"
#include "WBMovieSliderCell.h"
#include "WBNotificationCenter.h"
#include "WBPlayerButton.h"
#include "WBResources.h"
#include "WBUserDefaults.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <cmath>

const char* const WBMoviePlayerTimerFiredNotification = "WBMoviePlayerTimerFiredNotification";
const char* const WBMoviePlayerPlaybackDidStartNotification =
    "WBMoviePlayerPlaybackDidStartNotification";
const char* const WBMoviePlayerPlaybackDidStopNotification =
    "WBMoviePlayerPlaybackDidStopNotification";

const QString WBMoviePlayer::kVolumeKey = QStringLiteral("WBMoviePlayer_volume");
const QString WBMoviePlayer::kRateKey = QStringLiteral("WBMoviePlayer_rate");

namespace {

void post(const char* name, const WBMoviePlayer* player)
{
    WBNotificationCenter::defaultCenter().post(QString::fromLatin1(name), player);
}

QImage playerImage(const QString& name)
{
    return WBImageCache::readPNG(WBResources::path(QStringLiteral("images/%1.png").arg(name)));
}

} // namespace

WBMoviePlayer::WBMoviePlayer(WBUserDefaults& defaults, QObject* parent)
    : QObject(parent), mDefaults(defaults), mTimeTextColor(lcdNormalTextColor())
{
    mDefaults.registerDefaults({{kVolumeKey, 1.0}, {kRateKey, 1.0}});
    // The button images depend on whether the application is active, so they are chosen again when
    // that changes.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this] { p_updateUIElements(); });
}

WBMoviePlayer::~WBMoviePlayer()
{
    // The controls belong to the window and can outlive the player. A hold-down button keeps its
    // delegate as a plain pointer, so it must be cleared here; controls already gone read as null.
    if (mControls.progressSlider)
        mControls.progressSlider->setDelegate(nullptr);
    for (WBHoldDownButton* button : {mControls.prevButton.data(), mControls.nextButton.data()})
        if (button)
            button->setDelegate(nullptr);
}

QColor WBMoviePlayer::lcdNormalTextColor()
{
    return QColor::fromRgbF(0.3176f, 0.3412f, 0.2941f, 1.0f);
}

QColor WBMoviePlayer::lcdHighlightTextColor()
{
    return QColor::fromRgbF(1.0f, 1.0f, 1.0f, 1.0f);
}

void WBMoviePlayer::awakeFromNib(const Controls& controls)
{
    mControls = {
        controls.playPauseButton,      controls.prevButton,       controls.nextButton,
        controls.progressSlider,       controls.minutesTextField, controls.secondsTextField,
        controls.deciSecondsTextField, controls.colonTextField,   controls.pointTextField};
    if (WBPlayerButton* button = mControls.playPauseButton)
        connect(button, &QAbstractButton::clicked, this, &WBMoviePlayer::playOrPause);
    if (WBHoldDownButton* button = mControls.nextButton) {
        button->setDelegate(this);
        connect(button, &QAbstractButton::clicked, this, &WBMoviePlayer::next);
    }
    if (WBHoldDownButton* button = mControls.prevButton) {
        button->setDelegate(this);
        connect(button, &QAbstractButton::clicked, this, &WBMoviePlayer::prev);
    }
    if (mControls.progressSlider)
        mControls.progressSlider->setDelegate(this);
    p_setTimeTextColor(lcdNormalTextColor());
    // The play button is the way to the window: without it, no window is watched for activation
    // changes.
    if (mControls.playPauseButton) {
        mWatchedWindow = mControls.playPauseButton->window();
        mWatchedWindow->installEventFilter(this);
    }

    // Stored values from elsewhere are kept inside what the controls offer.
    const double stored = mDefaults.doubleForKey(kVolumeKey);
    // The volume signal carries the user's value while mVolume holds its square: a stored 0.5 is
    // announced as 0.5 and played at 0.25. An infinite value or NaN becomes 1.
    const float volume = std::isfinite(stored) ? float(qBound(0.0, stored, 1.0)) : 1.0f;
    mVolume = volume * volume;
    emit volumeChanged(volume);
    const double rate = mDefaults.doubleForKey(kRateKey);
    const float speed = std::isfinite(rate)
                            ? float(qBound(double(kMinimumRate), rate, double(kMaximumRate)))
                            : 1.0f;
    // Writes the speed back when clamping changed it, so 2.0 is stored as 1.5. NaN compares
    // unequal to everything and is replaced by 1. A value that a float cannot hold exactly, such
    // as 1.1, is also rewritten, in its rounded form.
    if (double(speed) != rate)
        mDefaults.setObject(kRateKey, double(speed));
    mPlaybackRate = speed;
    emit playbackRateChanged(speed);
    p_updateUIElements();
}

void WBMoviePlayer::setMovie(std::unique_ptr<WBMovie> movie)
{
    if (!movie && !mCurrentMovie)
        return;
    if (mCurrentMovie)
        mCurrentMovie->stop();
    mCurrentMovie = std::move(movie);
    // The assignment above destroyed the old movie and its connection with it, so failures are
    // heard from the current movie alone.
    if (mCurrentMovie)
        connect(mCurrentMovie.get(), &WBMovie::playbackFailed, this,
                &WBMoviePlayer::p_playbackFailed);
    if (mControls.progressSlider)
        mControls.progressSlider->setTotalTime(
            mCurrentMovie ? WBMovieAdditions::durationInSeconds(*mCurrentMovie) : 0.0);
}

float WBMoviePlayer::volume() const
{
    // Undoes the squaring: 0.25 gives back 0.5.
    return std::sqrt(mVolume);
}

void WBMoviePlayer::setVolume(float volume)
{
    volume = std::isfinite(volume) ? qBound(0.0f, volume, 1.0f) : 1.0f;
    mVolume = volume * volume;
    mDefaults.setObject(kVolumeKey, double(volume));
    if (mCurrentMovie)
        mCurrentMovie->setVolume(mVolume);
    emit volumeChanged(volume);
}

void WBMoviePlayer::setPlaybackRate(float rate)
{
    mDefaults.setObject(kRateKey, double(rate));
    mPlaybackRate = rate;
    // A movie that is not playing gets the speed later, from p_startPlayback.
    if (isPlaying())
        mCurrentMovie->setRate(rate);
    emit playbackRateChanged(rate);
}

bool WBMoviePlayer::isPlaying() const
{
    return mCurrentMovie && WBMovieAdditions::isPlaying(*mCurrentMovie);
}

void WBMoviePlayer::play()
{
    if (!isPlaying())
        p_startPlayback();
}

void WBMoviePlayer::playOrPause()
{
    if (isPlaying())
        p_stopPlayback();
    else
        p_startPlayback();
}

void WBMoviePlayer::stop()
{
    if (isPlaying())
        p_stopPlayback();
    // Unloaded last, because p_stopPlayback hands the movie to the delegate.
    setMovie(nullptr);
}

void WBMoviePlayer::stopImmediately()
{
    // The timer goes first so that no tick follows the stop. Unlike stop(), this announces a stop
    // even when nothing was playing, and it keeps the movie loaded.
    if (mPlaybackTimer) {
        mPlaybackTimer->stop();
        mPlaybackTimer->deleteLater();
        mPlaybackTimer = nullptr;
    }
    p_stopPlayback();
}

void WBMoviePlayer::next()
{
    playNextMovie();
    p_updateUIElements();
}

void WBMoviePlayer::prev()
{
    // Within the first second the button goes to the previous movie, later it returns to the
    // start: at 0.8 s it changes movies, at 5 s it jumps to 0.
    if (mCurrentMovie && p_currentTime() <= 1.0)
        playPreviousMovie();
    else if (mCurrentMovie)
        WBMovieAdditions::gotoSecond(*mCurrentMovie, 0);
    p_updateUIElements();
}

void WBMoviePlayer::playNextMovie()
{
    p_playDelegatesMovie(&WBMoviePlayerDelegate::nextMovieForPlayer);
}

void WBMoviePlayer::playPreviousMovie()
{
    p_playDelegatesMovie(&WBMoviePlayerDelegate::prevMovieForPlayer);
}

void WBMoviePlayer::p_playDelegatesMovie(MovieRequest request)
{
    const bool wasPlaying = isPlaying();
    // Stopped before the delegate is asked, so the stop is reported with the old movie. When
    // nothing was playing, the movie is exchanged and stays silent.
    if (wasPlaying)
        p_stopPlayback();
    // None: the current movie stays (and plays again when it played).
    if (mDelegate)
        if (std::unique_ptr<WBMovie> movie = (mDelegate->*request)(this))
            setMovie(std::move(movie));
    if (wasPlaying)
        p_startPlayback();
}

void WBMoviePlayer::timerFired()
{
    post(WBMoviePlayerTimerFiredNotification, this);
    if (mControls.progressSlider)
        mControls.progressSlider->setCurrentTime(p_currentTime());
    p_updateTimeTextFields();
    if (isPlaying()) {
        // Seeing the movie play arms the stop report below for the next time it is found stopped.
        mStopped = false;
        return;
    }
    // isDone tells a movie that reached its end from one that was paused, which must not skip
    // ahead.
    if (mCurrentMovie && WBMovieAdditions::isDone(*mCurrentMovie) && mMode != 0 && mDelegate) {
        if (std::unique_ptr<WBMovie> movie = mDelegate->nextMovieForPlayer(this)) {
            setMovie(std::move(movie));
            p_startPlayback();
            // Returning here keeps the timer for the new movie. No stop is reported between the
            // two movies, only the new start.
            return;
        }
    }
    // Ticks can continue after the stop when the delegate keeps the timer alive; the flag makes
    // them report it once, until a tick sees a movie playing again.
    if (!mStopped) {
        mStopped = true;
        p_stopPlayback();
    }
    if (mPlaybackTimer && !(mDelegate && mDelegate->shouldKeepTimerAliveForMoviePlayer(this))) {
        // Not deleted from inside its own timeout.
        mPlaybackTimer->stop();
        mPlaybackTimer->deleteLater();
        // Null tells p_startPlayback to make a new timer, and isTimerRunning that there is none.
        mPlaybackTimer = nullptr;
    }
}

WBMoviePlayer::TimeText WBMoviePlayer::timeTextForSeconds(double t)
{
    const int s = int(t);
    TimeText text;
    text.minutes =
        QStringLiteral("%1:%2").arg(s / 3600).arg((s / 60) % 60, 2, 10, QLatin1Char('0'));
    text.seconds = QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
    text.deciSeconds = QString::number(int((t - double(s)) * 10.0));
    return text;
}

int WBMoviePlayer::implementedTimeSliderCellMessages() const
{
    return StartTrackingAt | GotoSecond | StopTrackingAt;
}

void WBMoviePlayer::timeSliderCellGotoSecond(WBTimeSliderCell*, double second)
{
    if (mCurrentMovie)
        WBMovieAdditions::setCurrentTimeInSeconds(*mCurrentMovie, second);
    // Refreshed here because a stopped movie may have no tick to do it.
    p_updateTimeTextFields();
}

void WBMoviePlayer::timeSliderCellStartTrackingAt(WBTimeSliderCell*, QPointF)
{
    p_setTimeTextColor(lcdHighlightTextColor());
}

void WBMoviePlayer::timeSliderCellStopTrackingAt(WBTimeSliderCell*, QPointF)
{
    p_setTimeTextColor(lcdNormalTextColor());
}

void WBMoviePlayer::holdDownButtonMouseDown(WBHoldDownButton* button, QMouseEvent*)
{
    // Runs on every accepted press, even one that ends as a click: the scan starts now, and
    // holdDownButtonMouseUp restores the speed before clicked() reaches next() or prev().
    mOldPlaybackRate = playbackRate();
    if (isPlaying())
        mCurrentMovie->setRate(button == mControls.nextButton ? kScanRate : -kScanRate);
}

void WBMoviePlayer::holdDownButtonMouseUp(WBHoldDownButton* button, QMouseEvent*)
{
    if (isPlaying()) {
        mCurrentMovie->setRate(mOldPlaybackRate);
    } else if (button == mControls.prevButton && mCurrentMovie && p_currentTime() == 0.0) {
        // A backward scan ran into the start and stopped the movie: it plays again from there.
        p_startPlayback();
    }
}

bool WBMoviePlayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mWatchedWindow && event->type() == QEvent::ActivationChange)
        p_updateUIElements();
    // The event is only observed; the window still handles it.
    return QObject::eventFilter(watched, event);
}

void WBMoviePlayer::p_startPlayback()
{
    // The delegate is asked only when no movie is loaded, so a paused movie is resumed, not
    // replaced.
    if (!mCurrentMovie && mDelegate)
        setMovie(mDelegate->movieForPlayer(this));
    if (!mCurrentMovie)
        return;
    mCurrentMovie->setVolume(mVolume);
    mCurrentMovie->play();
    // The speed follows play(): here and elsewhere in the player, setRate is called on a movie
    // just started or found playing.
    mCurrentMovie->setRate(mPlaybackRate);
    post(WBMoviePlayerPlaybackDidStartNotification, this);
    if (mDelegate)
        mDelegate->moviePlayerDidBeginPlayingMovie(this, mCurrentMovie.get());
    // A timer left from before a pause or from the previous movie is reused, so there is one tick
    // at a time.
    if (!mPlaybackTimer) {
        mPlaybackTimer = new QTimer(this);
        mPlaybackTimer->setInterval(kTickInterval);
        connect(mPlaybackTimer, &QTimer::timeout, this, &WBMoviePlayer::timerFired);
        mPlaybackTimer->start();
    }
    p_updateUIElements();
}

void WBMoviePlayer::p_stopPlayback()
{
    if (mCurrentMovie)
        mCurrentMovie->stop();
    post(WBMoviePlayerPlaybackDidStopNotification, this);
    // The movie can be null here, as when stopImmediately runs with none loaded.
    if (mDelegate)
        mDelegate->moviePlayerDidStopPlayingMovie(this, mCurrentMovie.get());
    p_updateUIElements();
}

void WBMoviePlayer::p_updateUIElements()
{
    p_setImageGroupToButton(isPlaying() ? QStringLiteral("npause") : QStringLiteral("nplay"),
                            mControls.playPauseButton);
    p_setImageGroupToButton(QStringLiteral("nprev"), mControls.prevButton);
    p_setImageGroupToButton(QStringLiteral("nnext"), mControls.nextButton);
    if (WBMovieSliderCell* slider = mControls.progressSlider) {
        slider->setTotalTime(mCurrentMovie ? WBMovieAdditions::durationInSeconds(*mCurrentMovie)
                                           : 0.0);
        slider->setCurrentTime(p_currentTime());
    }
    p_updateTimeTextFields();
}

void WBMoviePlayer::p_updateTimeTextFields()
{
    if (mControls.deciSecondsTextField && mControls.deciSecondsTextField->parentWidget())
        mControls.deciSecondsTextField->parentWidget()->update();
    const auto write = [](QLabel* field, const QString& text) {
        if (field && field->text() != text)
            field->setText(text);
    };
    const TimeText text = timeText();
    write(mControls.deciSecondsTextField, text.deciSeconds);
    write(mControls.secondsTextField, text.seconds);
    write(mControls.minutesTextField, text.minutes);
}

void WBMoviePlayer::p_setImageGroupToButton(const QString& group, WBPlayerButton* button)
{
    if (!button)
        return;
    // For "nplay" in the active window of the active application, the images are "nplay_l_n" and,
    // pressed, "nplay_l_p". With both inactive they are "nplay_i" and "nplay_p".
    QString name = group;
    if (button->window()->isActiveWindow())
        name += QStringLiteral("_l");
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    button->setImages(playerImage(name + (active ? QStringLiteral("_n") : QStringLiteral("_i"))),
                      playerImage(name + QStringLiteral("_p")));
}

void WBMoviePlayer::p_setTimeTextColor(const QColor& color)
{
    mTimeTextColor = color;
    for (QLabel* field : {mControls.minutesTextField.data(), mControls.secondsTextField.data(),
                          mControls.deciSecondsTextField.data(), mControls.colonTextField.data(),
                          mControls.pointTextField.data()}) {
        if (!field)
            continue;
        QPalette palette = field->palette();
        palette.setColor(QPalette::WindowText, color);
        field->setPalette(palette);
    }
}

void WBMoviePlayer::p_playbackFailed(const QString& reason)
{
    WBAlert alert;
    alert.title = WBLocalizedString("The note cannot be played.");
    alert.message = reason;
    if (mControls.playPauseButton)
        alert.window = mControls.playPauseButton->window();
    WBAlertPresenter::beginSheet(alert);
    // The play button must match what isPlaying() says after the failure.
    p_updateUIElements();
}

double WBMoviePlayer::p_currentTime() const
{
    // Gives 0 without a movie or with a time scale of 0, so callers need no check of their own.
    return mCurrentMovie && mCurrentMovie->timeScale() != 0
               ? WBMovieAdditions::currentTimeInSeconds(*mCurrentMovie)
               : 0.0;
}
