/*
 * Converts between seconds and a movie's own time units, and derives the playback state from its
 * rate and done flag. It keeps no state: each call reads the movie again.
 */
#include "WBMovieAdditions.h"

#include "WBMovie.h"
#include "WBProgrammingError.h"
#include "WBPulseBackend.h"

#include <cstdint>

namespace WBMovieAdditions {

bool isDone(const WBMovie& movie)
{
    return movie.isDone();
}

bool isPaused(const WBMovie& movie)
{
    return movie.rate() == 0.0f;
}

bool isPlaying(const WBMovie& movie)
{
    return !isDone(movie) && !isPaused(movie);
}

void gotoSecond(WBMovie& movie, double seconds)
{
    // At a time scale of 600, 1.2345 s is 740.7 units, so the movie seeks to 740.
    movie.setCurrentTime(static_cast<int32_t>(seconds * double(movie.timeScale())));
}

void setCurrentTimeInSeconds(WBMovie& movie, double seconds)
{
    gotoSecond(movie, seconds);
}

double currentTimeInSeconds(const WBMovie& movie)
{
    WBAssert(movie.timeScale() != 0, QStringLiteral("time scale must not be 0"));
    return double(movie.currentTime()) / double(movie.timeScale());
}

double durationInSeconds(const WBMovie& movie)
{
    // Divided as doubles to keep the fraction: 1500 units at a time scale of 600 give 2.5 s.
    return double(static_cast<int32_t>(movie.duration())) /
           double(static_cast<int32_t>(movie.timeScale()));
}

std::unique_ptr<WBMovie> fullyLoadedMovieAtPath(const QString& path, QString* error)
{
    return WBMovie::open(path, error, WBPulseBackend::shared());
}

} // namespace WBMovieAdditions
