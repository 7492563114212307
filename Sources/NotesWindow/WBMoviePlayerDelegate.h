#pragma once

#include <memory>

class WBMovie;
class WBMoviePlayer;

// What the player asks of the list it plays from: the movies to play, and whether its timer
// may stop; and what it tells it about playing. Only the three movie requests must be
// answered; the others do nothing by default.
class WBMoviePlayerDelegate
{
public:
    virtual ~WBMoviePlayerDelegate() = default;

    // The movie to play when playing starts without one; none: nothing plays.
    virtual std::unique_ptr<WBMovie> movieForPlayer(WBMoviePlayer* player) = 0;
    // The next (previous) movie; none when there is no more, the current one stays.
    virtual std::unique_ptr<WBMovie> nextMovieForPlayer(WBMoviePlayer* player) = 0;
    virtual std::unique_ptr<WBMovie> prevMovieForPlayer(WBMoviePlayer* player) = 0;
    // Asked at each tick after playing stopped: false lets the timer end.
    virtual bool shouldKeepTimerAliveForMoviePlayer(WBMoviePlayer*) { return false; }
    virtual void moviePlayerDidBeginPlayingMovie(WBMoviePlayer*, WBMovie*) {}
    virtual void moviePlayerDidStopPlayingMovie(WBMoviePlayer*, WBMovie*) {}
};
