#pragma once

#include "WBHoldDownButtonDelegate.h"
#include "WBMoviePlayerDelegate.h"
#include "WBTimeSliderCellDelegate.h"

#include <QColor>
#include <QObject>
#include <QPointer>

#include <memory>

class QAbstractButton;
class QLabel;
class QTimer;
class WBHoldDownButton;
class WBMovie;
class WBMovieSliderCell;
class WBMoviePlayerDelegate;
class WBPlayerButton;
class WBUserDefaults;

// The notes window's player: plays the movie its delegate hands it at the user's volume and
// speed, skips to the next or previous movie, scans at three times the speed while a skip
// button is held, and keeps a 0.1 s tick that moves the progress slider and the time display.
// It announces what it does with three notifications (the player as object) and to its
// delegate. Main thread.
class WBMoviePlayer : public QObject,
                      public WBTimeSliderCellDelegate,
                      public WBHoldDownButtonDelegate
{
    Q_OBJECT

public:
    // Defaults keys: the user's volume as set (not squared) and the speed.
    static const QString kVolumeKey; // "WBMoviePlayer_volume"
    static const QString kRateKey;   // "WBMoviePlayer_rate"
    // The speeds the player takes from the defaults.
    static constexpr float kMinimumRate = 0.5f;
    static constexpr float kMaximumRate = 1.5f;
    static constexpr float kScanRate = 3.0f;
    static constexpr int kTickInterval = 100; // ms
    // The player's controls, made by the window; any may be missing.
    struct Controls
    {
        WBPlayerButton* playPauseButton = nullptr;
        WBHoldDownButton* prevButton = nullptr;
        WBHoldDownButton* nextButton = nullptr;
        WBMovieSliderCell* progressSlider = nullptr;
        QLabel* minutesTextField = nullptr;
        QLabel* secondsTextField = nullptr;
        // Its parent is the LCD view, redrawn with the time.
        QLabel* deciSecondsTextField = nullptr;
        QLabel* colonTextField = nullptr;
        QLabel* pointTextField = nullptr;
    };

    // Registers its two defaults in defaults.
    explicit WBMoviePlayer(WBUserDefaults& defaults, QObject* parent = nullptr);
    ~WBMoviePlayer() override;

    // Wires the controls, follows the window's and the application's activation, loads the
    // volume and the speed (clamped), and shows the state.
    void awakeFromNib(const Controls& controls);

    WBMoviePlayerDelegate* delegate() const { return mDelegate; }
    // Not owned.
    void setDelegate(WBMoviePlayerDelegate* delegate) { mDelegate = delegate; }

    WBMovie* movie() const { return mCurrentMovie.get(); }
    // A new movie stops the old one (without any notice); neither starts playing nor
    // refreshes the display.
    void setMovie(std::unique_ptr<WBMovie> movie);

    // The user's volume; the movies play at its square.
    float volume() const;
    void setVolume(float volume);
    float playbackRate() const { return mPlaybackRate; }
    void setPlaybackRate(float rate);
    // 0: stop at the end of a movie; otherwise go on with the delegate's next movie.
    int mode() const { return mMode; }
    void setMode(int mode) { mMode = mode; }

    bool isPlaying() const;
    bool isTimerRunning() const { return mPlaybackTimer != nullptr; }

    void play();
    void playOrPause();
    // Stops and unloads the movie.
    void stop();
    // Ends the tick, then stops (the window closes).
    void stopImmediately();
    void next();
    void prev();
    void playNextMovie();
    void playPreviousMovie();

    // The tick: the timer calls it every 0.1 s.
    void timerFired();

    // The time display's texts: hours and minutes ("1:02"), seconds ("05"), tenths ("5").
    struct TimeText
    {
        QString minutes;
        QString seconds;
        QString deciSeconds;
    };
    static TimeText timeTextForSeconds(double seconds);
    // Of the current movie's time (0 without one).
    TimeText timeText() const { return timeTextForSeconds(p_currentTime()); }
    // The colour of the time display's texts.
    QColor timeTextColor() const { return mTimeTextColor; }
    static QColor lcdNormalTextColor();
    static QColor lcdHighlightTextColor();

    // The progress slider.
    int implementedTimeSliderCellMessages() const override;
    void timeSliderCellGotoSecond(WBTimeSliderCell* cell, double second) override;
    void timeSliderCellStartTrackingAt(WBTimeSliderCell* cell, QPointF point) override;
    void timeSliderCellStopTrackingAt(WBTimeSliderCell* cell, QPointF point) override;

    // The skip buttons, held down: scanning.
    void holdDownButtonMouseDown(WBHoldDownButton* button, QMouseEvent* event) override;
    void holdDownButtonMouseUp(WBHoldDownButton* button, QMouseEvent* event) override;

signals:
    // The volume the user set changed (the volume slider follows it).
    void volumeChanged(float volume);
    void playbackRateChanged(float rate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using MovieRequest = std::unique_ptr<WBMovie> (WBMoviePlayerDelegate::*)(WBMoviePlayer*);
    void p_playDelegatesMovie(MovieRequest request);
    void p_startPlayback();
    void p_stopPlayback();
    void p_updateUIElements();
    void p_updateTimeTextFields();
    void p_setImageGroupToButton(const QString& group, WBPlayerButton* button);
    void p_setTimeTextColor(const QColor& color);
    void p_playbackFailed(const QString& reason);
    double p_currentTime() const;

    // The controls, forgotten when they go before the player.
    struct Outlets
    {
        QPointer<WBPlayerButton> playPauseButton;
        QPointer<WBHoldDownButton> prevButton;
        QPointer<WBHoldDownButton> nextButton;
        QPointer<WBMovieSliderCell> progressSlider;
        QPointer<QLabel> minutesTextField;
        QPointer<QLabel> secondsTextField;
        QPointer<QLabel> deciSecondsTextField;
        QPointer<QLabel> colonTextField;
        QPointer<QLabel> pointTextField;
    };

    WBUserDefaults& mDefaults;
    Outlets mControls;
    QPointer<QWidget> mWatchedWindow;
    WBMoviePlayerDelegate* mDelegate = nullptr;
    std::unique_ptr<WBMovie> mCurrentMovie;
    QTimer* mPlaybackTimer = nullptr;
    float mVolume = 1.0f;
    float mPlaybackRate = 1.0f;
    float mOldPlaybackRate = 1.0f;
    int mMode = 0;
    bool mStopped = false;
    QColor mTimeTextColor;
};

// Posted by the player, with the player as object: at the start of every tick, each time
// playing starts, each time it stops.
extern const char* const WBMoviePlayerTimerFiredNotification;
extern const char* const WBMoviePlayerPlaybackDidStartNotification;
extern const char* const WBMoviePlayerPlaybackDidStopNotification;
