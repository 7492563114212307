// The notes player on the scripted sound server: volume and speed kept in the settings, the
// time display, previous and next through its delegate, scanning while a skip button is held
// (on a clock of the test's own), the tick and what it announces.

#include "WBMoviePlayer.h"
#include "WBHoldDownButton.h"
#include "WBImageCache.h"
#include "WBMovieAdditions.h"
#include "WBMoviePlayerDelegate.h"
#include "WBMovieSliderCell.h"
#include "WBNotesFixture.h"
#include "WBNotificationCenter.h"
#include "WBPlayerButton.h"
#include "WBResources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

#include <cmath>

namespace {

// Runs the notes player on a fake sound server and checks what it plays, shows, stores and
// announces. The fixture is also the player's delegate: it opens one of three four-second takes by
// index and counts the requests, so a test can tell a skip from a scan. makePlayer puts the
// controls in a window, gives the skip buttons a clock that the test moves by hand and connects
// the player to them. A movie advances as sound is pulled from the backend, while the player's
// tick comes from its own timer or from a direct call of timerFired.
class WBMoviePlayerTest : public WBNotesFixture, public WBMoviePlayerDelegate
{
protected:
    void SetUp() override
    {
        WBNotesFixture::SetUp();
        for (int i = 0; i < 3; ++i)
            paths << system->path() + QStringLiteral("/take%1.mov").arg(i);
        for (const QString& path : paths)
            ASSERT_TRUE(WBWriteTake(path, 4.0));
        for (const char* name :
             {WBMoviePlayerTimerFiredNotification, WBMoviePlayerPlaybackDidStartNotification,
              WBMoviePlayerPlaybackDidStopNotification})
            WBNotificationCenter::defaultCenter().addObserver(
                &receiver, QString::fromLatin1(name), nullptr,
                [this](const WBNotification& notification) {
                    // Cuts the 13 letters of the common prefix, so the tests compare short names
                    // such as PlaybackDidStopNotification.
                    notices << notification.name.mid(int(qstrlen("WBMoviePlayer")));
                });
    }
    void TearDown() override
    {
        // The player works with controls that belong to the window, so it goes first.
        player.reset();
        window.reset();
        WBNotesFixture::TearDown();
    }

    // A player with its controls in a window, on the test's clock.
    void makePlayer()
    {
        // Replaces an earlier window and deletes its controls with it, so a test that calls this
        // again must reset the player first.
        window = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(window.get());
        controls.prevButton = new WBHoldDownButton(window.get());
        controls.playPauseButton = new WBPlayerButton(window.get());
        controls.nextButton = new WBHoldDownButton(window.get());
        controls.progressSlider = new WBMovieSliderCell(window.get());
        controls.minutesTextField = new QLabel(window.get());
        controls.secondsTextField = new QLabel(window.get());
        controls.deciSecondsTextField = new QLabel(window.get());
        // The controls have different pointer types, so the list's element type has to be spelled
        // out.
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 controls.prevButton, controls.playPauseButton, controls.nextButton,
                 controls.progressSlider, controls.minutesTextField, controls.secondsTextField,
                 controls.deciSecondsTextField})
            layout->addWidget(widget);
        // The buttons read the time through this function, so holding one for a second costs no
        // waiting.
        for (WBHoldDownButton* button : {controls.prevButton, controls.nextButton})
            button->setClock([this] { return now; });
        // The player is given the fixture's settings by reference, so it must be reset before they
        // are replaced.
        player = std::make_unique<WBMoviePlayer>(*defaults);
        player->setDelegate(this);
        player->awakeFromNib(controls);
        window->show();
    }

    // Gives null for an index outside the takes and leaves current as it was, so a skip beyond
    // either end does not lose the place.
    std::unique_ptr<WBMovie> open(int index)
    {
        if (index < 0 || index >= paths.size())
            return nullptr;
        current = index;
        QString error;
        return WBMovie::open(paths[index], &error, &backend);
    }
    std::unique_ptr<WBMovie> movieForPlayer(WBMoviePlayer*) override
    {
        ++movieRequests;
        // Uses the first take as long as nothing has been opened, and after that the current one
        // again.
        return open(current < 0 ? 0 : current);
    }
    std::unique_ptr<WBMovie> nextMovieForPlayer(WBMoviePlayer*) override
    {
        ++nextRequests;
        // At the last take, index 2, this asks for 3 and gets null. The request is counted all the
        // same.
        return open(current + 1);
    }
    std::unique_ptr<WBMovie> prevMovieForPlayer(WBMoviePlayer*) override
    {
        ++prevRequests;
        return open(current - 1);
    }
    bool shouldKeepTimerAliveForMoviePlayer(WBMoviePlayer*) override { return keepAlive; }
    void moviePlayerDidBeginPlayingMovie(WBMoviePlayer*, WBMovie*) override { ++begun; }
    void moviePlayerDidStopPlayingMovie(WBMoviePlayer*, WBMovie*) override { ++stopped; }

    // Needs a loaded movie: the player's pointer is dereferenced without a check.
    double movieTime() const { return WBMovieAdditions::currentTimeInSeconds(*player->movie()); }
    void press(WBHoldDownButton* button) { QTest::mousePress(button, Qt::LeftButton); }
    void release(WBHoldDownButton* button) { QTest::mouseRelease(button, Qt::LeftButton); }

    QObject receiver;
    QStringList paths;
    QStringList notices;
    // Index of the take opened last, or -1 before the first.
    int current = -1;
    int movieRequests = 0;
    int nextRequests = 0;
    int prevRequests = 0;
    int begun = 0;
    int stopped = 0;
    bool keepAlive = false;
    // Seconds on the buttons' clock. The tests only add to it, so the starting value is of no
    // importance.
    double now = 100.0;
    WBMoviePlayer::Controls controls;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<WBMoviePlayer> player;
};

struct VolumeCase
{
    float set;
    float volume;  // what the player answers and stores
    float applied; // what the movie plays at
};

TEST_F(WBMoviePlayerTest, VolumeIsStoredAsSetAndPlayedSquared)
{
    makePlayer();
    EXPECT_FLOAT_EQ(player->volume(), 1.0f);
    player->play();
    ASSERT_NE(player->movie(), nullptr);
    // Values outside 0 to 1 are clamped before they are stored, and the movie gets the square: 0.8
    // is stored as 0.8 and played at 0.64. The last row must stay 0.5, as the sound and restart
    // checks below build on it.
    const VolumeCase table[] = {
        {1.5f, 1.0f, 1.0f},  {0.5f, 0.5f, 0.25f}, {-0.2f, 0.0f, 0.0f},
        {0.8f, 0.8f, 0.64f}, {1.0f, 1.0f, 1.0f},  {0.5f, 0.5f, 0.25f},
    };
    for (const VolumeCase& c : table) {
        player->setVolume(c.set);
        EXPECT_FLOAT_EQ(player->volume(), c.volume) << c.set;
        EXPECT_FLOAT_EQ(player->movie()->volume(), c.applied) << c.set;
        EXPECT_DOUBLE_EQ(defaults->doubleForKey(WBMoviePlayer::kVolumeKey), double(c.volume));
    }
    // What is played follows: the tone's 0.5 at a quarter.
    ASSERT_TRUE(playFor(player->movie(), 0.3));
    // The loudest sample stands for the amplitude of the tone: 0.5 times 0.25 is 0.125, with a
    // tolerance of 0.02.
    float peak = 0;
    for (float sample : backend.pull(2048))
        peak = std::max(peak, std::abs(sample));
    EXPECT_NEAR(peak, 0.125f, 0.02f);

    // After a restart the volume is the one set, and movies play at its square.
    player.reset();
    // The volume has to be on disk before a new settings object reads the same file.
    ASSERT_TRUE(defaults->synchronize());
    defaults = std::make_unique<WBUserDefaults>(home.file(QStringLiteral("prefs.plist")));
    makePlayer();
    EXPECT_FLOAT_EQ(player->volume(), 0.5f);
    player->play();
    EXPECT_FLOAT_EQ(player->movie()->volume(), 0.25f);
}

struct StoredCase
{
    QVariant volume;
    QVariant rate;
    float expectedVolume;
    float expectedRate;
};

TEST_F(WBMoviePlayerTest, StoredVolumeAndSpeedAreKeptInRangeWhenLoaded)
{
    // Missing values give 1 for both. Volume is held between 0 and 1 and the speed between its two
    // limits. Text that is a number counts as one, while abc ends at the minimum speed, just as
    // 0.0 does.
    const StoredCase table[] = {
        {QVariant(), QVariant(), 1.0f, 1.0f},
        {0.25, 1.25, 0.25f, 1.25f},
        {2.0, 0.0, 1.0f, WBMoviePlayer::kMinimumRate},
        {-1.0, -3.0, 0.0f, WBMoviePlayer::kMinimumRate},
        {0.5, 9.0, 0.5f, WBMoviePlayer::kMaximumRate},
        {QStringLiteral("0.5"), QStringLiteral("abc"), 0.5f, WBMoviePlayer::kMinimumRate},
    };
    for (const StoredCase& c : table) {
        defaults->setObject(WBMoviePlayer::kVolumeKey, c.volume);
        defaults->setObject(WBMoviePlayer::kRateKey, c.rate);
        makePlayer();
        EXPECT_FLOAT_EQ(player->volume(), c.expectedVolume) << c.volume.toString().toStdString();
        EXPECT_FLOAT_EQ(player->playbackRate(), c.expectedRate) << c.rate.toString().toStdString();
        player->play();
        EXPECT_FLOAT_EQ(player->movie()->volume(), c.expectedVolume * c.expectedVolume);
        EXPECT_FLOAT_EQ(player->movie()->rate(), c.expectedRate);
        // The player goes before the next makePlayer replaces its window, and with current back at
        // -1 the next round starts from the first take.
        player.reset();
        current = -1;
    }
}

TEST_F(WBMoviePlayerTest, SpeedIsStoredAndAppliedWhilePlaying)
{
    makePlayer();
    player->setPlaybackRate(1.25f);
    EXPECT_DOUBLE_EQ(defaults->doubleForKey(WBMoviePlayer::kRateKey), 1.25);
    // Without a movie the speed can only be stored; play applies it afterwards.
    EXPECT_EQ(player->movie(), nullptr);
    player->play();
    EXPECT_FLOAT_EQ(player->movie()->rate(), 1.25f);
    player->setPlaybackRate(0.75f);
    EXPECT_FLOAT_EQ(player->movie()->rate(), 0.75f);
    player->playOrPause();
    // A paused movie has the rate 0, so the new speed must not reach it before the next play.
    player->setPlaybackRate(1.0f);
    // Not playing: the movie stays stopped.
    EXPECT_FLOAT_EQ(player->movie()->rate(), 0.0f);
}

TEST(WBMoviePlayerTimeText, ShowsHoursMinutesSecondsAndTenths)
{
    struct Case
    {
        double seconds;
        const char* minutes;
        const char* secs;
        const char* tenths;
    };
    // Hours and minutes share one text. 3725.5 seconds are one hour (3600), two minutes (120) and
    // 5.5 seconds, shown as 1:02, 05 and 5. Tenths are cut off and not rounded, so 59.99 shows 59
    // and 9 and does not turn into a minute.
    const Case table[] = {{3725.5, "1:02", "05", "5"},  {0.0, "0:00", "00", "0"},
                          {59.99, "0:00", "59", "9"},   {60.0, "0:01", "00", "0"},
                          {3599.95, "0:59", "59", "9"}, {36000.5, "10:00", "00", "5"}};
    for (const Case& c : table) {
        const WBMoviePlayer::TimeText text = WBMoviePlayer::timeTextForSeconds(c.seconds);
        EXPECT_EQ(text.minutes, QLatin1String(c.minutes)) << c.seconds;
        EXPECT_EQ(text.seconds, QLatin1String(c.secs)) << c.seconds;
        EXPECT_EQ(text.deciSeconds, QLatin1String(c.tenths)) << c.seconds;
    }
}

TEST_F(WBMoviePlayerTest, WithoutAMovieTheDisplayShowsZero)
{
    current = 99; // the delegate has nothing to play
    makePlayer();
    // A play that finds no movie must leave nothing half started: no timer, no call that playing
    // began, and a display at zero.
    player->play();
    EXPECT_EQ(player->movie(), nullptr);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(controls.minutesTextField->text(), QStringLiteral("0:00"));
    EXPECT_EQ(controls.secondsTextField->text(), QStringLiteral("00"));
    EXPECT_EQ(controls.deciSecondsTextField->text(), QStringLiteral("0"));
    EXPECT_EQ(controls.progressSlider->totalTime(), 0.0);
    EXPECT_FALSE(player->isTimerRunning());
    EXPECT_EQ(begun, 0);
}

TEST_F(WBMoviePlayerTest, PreviousAtOneSecondGoesBackAndLaterRewinds)
{
    makePlayer();
    player->setMovie(open(1));
    // The limit of one second is inclusive: at 1.0 prev asks the delegate for the movie before, at
    // 1.01 it rewinds without asking.
    WBMovieAdditions::gotoSecond(*player->movie(), 1.0);
    player->prev();
    EXPECT_EQ(prevRequests, 1);
    EXPECT_EQ(current, 0);
    EXPECT_FALSE(player->isPlaying());

    // Just past a second: back to the start of the same movie.
    WBMovieAdditions::gotoSecond(*player->movie(), 1.01);
    player->prev();
    EXPECT_EQ(prevRequests, 1);
    EXPECT_EQ(movieTime(), 0.0);

    // Playing, at the first movie: the delegate has none, the same movie plays on.
    player->play();
    notices.clear();
    // The position is at the start, so the delegate is asked, and open(-1) gives null. The count
    // goes up while current stays, and the stop and the new start are both announced.
    player->prev();
    EXPECT_EQ(prevRequests, 2);
    EXPECT_EQ(current, 0);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(notices, QStringList({QStringLiteral("PlaybackDidStopNotification"),
                                    QStringLiteral("PlaybackDidStartNotification")}));
}

TEST_F(WBMoviePlayerTest, NextAtTheLastMovieStartsItAgainWhereItWas)
{
    makePlayer();
    player->setMovie(open(2));
    player->play();
    ASSERT_TRUE(playFor(player->movie(), 0.5));
    // Kept for comparison, because starting the same movie again must not rewind it.
    const double at = movieTime();
    WBMovie* movie = player->movie();
    notices.clear();
    player->next();
    EXPECT_EQ(nextRequests, 1);
    EXPECT_EQ(player->movie(), movie);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(movieTime(), at, 0.05);
    // play gave the first begin; next stopped the movie and began it again, which makes two begins
    // and one stop.
    EXPECT_EQ(begun, 2);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(notices.size(), 2);

    // Before the last one: the next movie plays from its start.
    player->prev();
    // The position was about half a second, within the one-second limit, so prev changed the movie
    // and did not rewind.
    EXPECT_EQ(current, 1);
    player->next();
    EXPECT_EQ(current, 2);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(movieTime(), 0.0);
}

TEST_F(WBMoviePlayerTest, HoldingNextScansAtThreeTimesTheSpeedWithoutSkipping)
{
    makePlayer();
    player->play();
    ASSERT_TRUE(player->isPlaying());
    const double start = movieTime();
    // The scan starts with the press. Whether it was a click or a hold is settled only at the
    // release.
    press(controls.nextButton);
    EXPECT_FLOAT_EQ(player->movie()->rate(), 3.0f);
    // One second of sound moves three seconds into the movie.
    ASSERT_TRUE(playFor(player->movie(), 3.0));
    // The take lasts 4 seconds, so a scan of three from its start stays short of the end and the
    // movie is still running at the release.
    EXPECT_GE(movieTime() - start, 3.0);
    EXPECT_LT(movieTime() - start, 3.1);
    // Long enough to count as a hold, so the release goes back to normal speed and asks for no
    // other movie.
    now += 1.0;
    release(controls.nextButton);
    EXPECT_FLOAT_EQ(player->movie()->rate(), 1.0f);
    EXPECT_EQ(nextRequests, 0);
    EXPECT_EQ(current, 0);
}

TEST_F(WBMoviePlayerTest, AShortClickOnNextScansBrieflyThenSkips)
{
    makePlayer();
    // A speed other than 1 shows that the next movie gets the stored speed, not the 3 of the scan
    // or the default.
    player->setPlaybackRate(1.25f);
    player->play();
    press(controls.nextButton);
    EXPECT_FLOAT_EQ(player->movie()->rate(), 3.0f);
    // Shorter than the click interval, so the release also skips.
    now += 0.1;
    release(controls.nextButton);
    EXPECT_EQ(nextRequests, 1);
    EXPECT_EQ(current, 1);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FLOAT_EQ(player->movie()->rate(), 1.25f);

    // Exactly the click interval is a hold, not a click.
    press(controls.nextButton);
    now += WBHoldDownButton::kClickInterval;
    release(controls.nextButton);
    EXPECT_EQ(nextRequests, 1);
}

TEST_F(WBMoviePlayerTest, ABackwardScanIntoTheStartPlaysOnFromThere)
{
    makePlayer();
    // The middle take has one before it, so an unwanted skip would show in current.
    player->setMovie(open(1));
    WBMovieAdditions::gotoSecond(*player->movie(), 0.5);
    player->play();
    press(controls.prevButton);
    // From 0.5 seconds at three times the speed the start is reached after about 0.17 seconds of
    // sound. playFor cannot run its full second, so its result is not checked.
    EXPECT_FLOAT_EQ(player->movie()->rate(), -3.0f);
    // The scan runs into the start and the movie stops there.
    playFor(player->movie(), 1.0);
    ASSERT_EQ(player->movie()->rate(), 0.0f);
    ASSERT_EQ(movieTime(), 0.0);
    EXPECT_FALSE(player->isPlaying());
    // Half a second is a hold: the release resumes at normal speed from the start and leaves the
    // previous movie alone.
    now += 0.5;
    release(controls.prevButton);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FLOAT_EQ(player->movie()->rate(), 1.0f);
    EXPECT_EQ(prevRequests, 0);
    EXPECT_EQ(current, 1);

    // A short click at the very start, not playing: it plays, then goes to the previous movie.
    player->playOrPause();
    WBMovieAdditions::gotoSecond(*player->movie(), 0.0);
    press(controls.prevButton);
    now += 0.05;
    release(controls.prevButton);
    EXPECT_EQ(prevRequests, 1);
    EXPECT_EQ(current, 0);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(WBMoviePlayerTest, TheEndIsAnnouncedOnceAndTheTimerLivesWhileAskedTo)
{
    makePlayer();
    player->setMovie(open(0));
    // Half a second is left of the four, so playing for a whole second runs into the end.
    WBMovieAdditions::gotoSecond(*player->movie(), 3.5);
    player->play();
    ASSERT_TRUE(player->isTimerRunning());
    EXPECT_EQ(notices, QStringList{QStringLiteral("PlaybackDidStartNotification")});
    keepAlive = true;
    playFor(player->movie(), 1.0);
    ASSERT_TRUE(WBMovieAdditions::isDone(*player->movie()));
    // These ticks come on top of the player's own timer, which may fire as well. So the tick
    // notices are checked for at least three, the stop for exactly one.
    player->timerFired();
    player->timerFired();
    player->timerFired();
    const QString stop = QStringLiteral("PlaybackDidStopNotification");
    EXPECT_EQ(notices.count(stop), 1);
    EXPECT_GE(notices.count(QStringLiteral("TimerFiredNotification")), 3);
    EXPECT_EQ(stopped, 1);
    EXPECT_TRUE(player->isTimerRunning());
    // Without play-through mode, reaching the end asks for no further movie.
    EXPECT_EQ(nextRequests, 0);
    // The delegate's new answer takes effect at a tick, so one more is run before the timer is
    // checked.
    keepAlive = false;
    player->timerFired();
    EXPECT_FALSE(player->isTimerRunning());

    // A new start makes a new timer; a pause is announced at once and again by the tick.
    WBMovieAdditions::gotoSecond(*player->movie(), 0.0);
    player->play();
    ASSERT_TRUE(player->isTimerRunning());
    // This tick finds the movie playing, so the first one after the pause has a change to report.
    // The pause announces the stop, that tick repeats it and the last one is silent, which makes
    // two.
    player->timerFired();
    notices.clear();
    player->playOrPause();
    EXPECT_EQ(notices, QStringList{stop});
    player->timerFired();
    player->timerFired();
    EXPECT_EQ(notices.count(stop), 2);
}

TEST_F(WBMoviePlayerTest, InPlayThroughModeTheEndStartsTheNextMovie)
{
    makePlayer();
    // In this mode the player asks its delegate for the next movie once a tick finds the end.
    player->setMode(1);
    player->setMovie(open(0));
    WBMovieAdditions::gotoSecond(*player->movie(), 3.8);
    player->play();
    // Played to its end, the server taking what it asks for, until the player's tick has asked
    // for the next movie; no sound is taken after that, so the next one stays at its start.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (nextRequests > 0)
                return true;
            // Takes a little sound each turn. qWaitFor runs the event loop between turns, which
            // gives the player's timer its chance to tick.
            backend.pull(256);
            return false;
        },
        10000));
    EXPECT_EQ(nextRequests, 1);
    EXPECT_EQ(current, 1);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(WBMoviePlayerTest, DraggingTheKnobLightsTheTimeAndSeeks)
{
    makePlayer();
    player->setMovie(open(0));
    // The slider's callbacks are called directly in the order of a drag: start, seek, stop.
    player->timeSliderCellStartTrackingAt(controls.progressSlider, QPointF());
    EXPECT_EQ(player->timeTextColor(), WBMoviePlayer::lcdHighlightTextColor());
    EXPECT_EQ(controls.secondsTextField->palette().color(QPalette::WindowText), Qt::white);
    // 2.5 seconds show as 02 and 5 straight away, without waiting for a tick.
    player->timeSliderCellGotoSecond(controls.progressSlider, 2.5);
    EXPECT_EQ(movieTime(), 2.5);
    EXPECT_EQ(controls.secondsTextField->text(), QStringLiteral("02"));
    EXPECT_EQ(controls.deciSecondsTextField->text(), QStringLiteral("5"));
    player->timeSliderCellStopTrackingAt(controls.progressSlider, QPointF());
    EXPECT_EQ(player->timeTextColor(), WBMoviePlayer::lcdNormalTextColor());
    EXPECT_EQ(WBMoviePlayer::lcdNormalTextColor(), QColor::fromRgbF(0.3176f, 0.3412f, 0.2941f));
}

TEST_F(WBMoviePlayerTest, ButtonsShowTheImagesOfTheState)
{
    makePlayer();
    const auto file = [](const QString& name) {
        return WBImageCache::readPNG(WBResources::path(QStringLiteral("images/%1.png").arg(name)));
    };
    window->activateWindow();
    const bool key = QTest::qWaitForWindowActive(window.get());
    // An active window has images of its own, marked _l. Where the platform does not activate the
    // window the plain names are expected, so the play image is nplay_l_n or nplay_n.
    const QString look = key ? QStringLiteral("_l") : QString();
    EXPECT_EQ(controls.playPauseButton->image(), file(QStringLiteral("nplay") + look + "_n"));
    EXPECT_EQ(controls.playPauseButton->alternateImage(),
              file(QStringLiteral("nplay") + look + "_p"));
    EXPECT_EQ(controls.nextButton->image(), file(QStringLiteral("nnext") + look + "_n"));
    player->play();
    EXPECT_EQ(controls.playPauseButton->image(), file(QStringLiteral("npause") + look + "_n"));
}

TEST_F(WBMoviePlayerTest, ALostSoundServerIsShownAndTheStopAnnounced)
{
    makePlayer();
    player->play();
    ASSERT_TRUE(player->isPlaying());
    ASSERT_TRUE(backend.failPlayback(WBFakeAudioBackend::kErrorConnectionLost));
    // Playing stops, and the failure is shown after it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player->isPlaying() && !alerts.empty(); }));
    EXPECT_FALSE(player->isPlaying());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, QStringLiteral("The note cannot be played."));
    EXPECT_FALSE(alerts[0].message.isEmpty());
    // The tick announces the stop once, whether the timer or the test runs it.
    player->timerFired();
    player->timerFired();
    EXPECT_EQ(stopped, 1);
}

} // namespace
